#include "tools/vnlint/GameCommands.h"

namespace Lark::pack {

namespace {

using K = plat::vn::ArgKind;

class Placeholder final : public plat::vn::Command {
 public:
  void Execute(plat::vn::ScenarioEngine&) override {}
};

}  // namespace

const std::vector<plat::vn::CommandSpec>& GameCommandSpecs() {
  // Every argument may be left empty: the game then takes its default.
  static const std::vector<plat::vn::CommandSpec> specs = {
      {"AddPoint",
       {K::Int, K::Int, K::Text, K::Int},
       {},
       false,
       "brother's character ID, chapter, Neet or Star, points"},
      {"CharaMotion",
       {K::Text, K::Text, K::Text},
       {},
       false,
       "character name, animation layer, motion"},
      {"ShowTitle", {}, {}, false, "the chapter title card (holds 3.2 s)"},
      {"ChangeName", {}, {}, false, "the name popup (holds until confirmed)"},
      {"SelectChara", {}, {}, false, "the brother selection popup (holds until confirmed)"},
      {"Cutin", {K::Bool, K::Text}, {}, false, "show or hide, picture name"},
  };
  return specs;
}

plat::vn::CommandFactory GameCommandChecker() {
  return [](plat::vn::RowReader& row) -> std::unique_ptr<plat::vn::Command> {
    for (const auto& spec : GameCommandSpecs()) {
      if (spec.name != row.Id()) continue;
      for (int a = 1; a <= plat::vn::kArgCount; ++a) {
        row.Check(a, spec.args[a - 1], spec.required[a - 1]);
      }
      if (row.Id() == "AddPoint" && !row.Empty(3) && row.Text(3) != "Neet" &&
          row.Text(3) != "Star") {
        // The game counts anything else as Neet, which is rarely what the writer meant.
        row.Fail(plat::vn::Column::Arg3, "'" + row.Text(3) + "' is not Neet or Star");
      }
      if (row.Id() == "CharaMotion" && !row.Empty(2)) {
        static const char* layers[] = {"All", "Eye", "Mouth", "Pose", "Sweat", "Skin"};
        bool known = false;
        for (const char* l : layers) known = known || row.Text(2) == l;
        if (!known) {
          row.Fail(plat::vn::Column::Arg2,
                   "'" + row.Text(2) + "' is not All, Eye, Mouth, Pose, Sweat or Skin");
        }
      }
      return std::make_unique<Placeholder>();
    }
    return nullptr;
  };
}

}  // namespace Lark::pack
