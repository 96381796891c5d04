#include "tools/vnlint/GameCommands.h"

#include "delivery/ResourceData.h"

namespace Lark::pack {

namespace {

using K = plat::vn::ArgKind;
using plat::vn::Column;

class Placeholder final : public plat::vn::Command {
 public:
  void Execute(plat::vn::ScenarioEngine&) override {}
};

// A whole number in [lo, hi], or a finding on the cell.
void InRange(plat::vn::RowReader& row, int arg, int64_t lo, int64_t hi, const char* what) {
  if (row.Empty(arg)) return;
  auto v = plat::vn::ParseValue(plat::vn::ParamType::Int, row.Text(arg));
  if (v && (v->AsInt() < lo || v->AsInt() > hi)) {
    row.Fail(plat::vn::ArgColumn(arg), "'" + row.Text(arg) + "' is not " + what + " (write " +
                                           std::to_string(lo) + " to " + std::to_string(hi) + ")");
  }
}

// What each required cell holds, for the message that asks for it.
const char* ArgWanted(const std::string& command, int arg) {
  if (command == "AddPoint") {
    static const char* a[] = {"the brother's ID (1-6)", "the chapter (1-9)", "Neet or Star",
                              "the points"};
    return a[arg - 1];
  }
  if (command == "CharaMotion") {
    static const char* a[] = {"the character as the Chara row named him (ren)",
                              "the layer (All, Eye, Mouth, Pose, Sweat or Skin)",
                              "the motion (Breath, 2, ...)"};
    return a[arg - 1];
  }
  if (command == "Cutin") return "true to show or false to hide";
  return "a value";
}

}  // namespace

std::string CutinPicture(const std::string& name) {
  const std::string& folder = Lark::ResourceData::Image::LarkStorCutin;
  return name.empty() || name.rfind(Lark::ResourceData::Image::LarkStoryRoot, 0) == 0
             ? name
             : folder + name;
}

const std::vector<plat::vn::CommandSpec>& GameCommandSpecs() {
  // The game takes a default for an empty cell, but an empty cell in these is nearly always a
  // slip (points that go nowhere, a motion that never plays), so the linter wants them.
  static const std::vector<plat::vn::CommandSpec> specs = {
      {"AddPoint",
       {K::Int, K::Int, K::Text, K::Int},
       {true, true, true, true},
       false,
       "brother's character ID, chapter, Neet or Star, points"},
      {"CharaMotion",
       {K::Text, K::Text, K::Text},
       {true, true, true},
       false,
       "character name, animation layer, motion"},
      {"ShowTitle", {}, {}, false, "the chapter title card (holds 3.2 s)"},
      {"ChangeName", {}, {}, false, "the name popup (holds until confirmed)"},
      {"SelectChara", {}, {}, false, "the brother selection popup (holds until confirmed)"},
      {"Cutin", {K::Bool, K::Image}, {true}, false, "show or hide, picture name"},
  };
  return specs;
}

plat::vn::CommandFactory GameCommandChecker() {
  return [](plat::vn::RowReader& row) -> std::unique_ptr<plat::vn::Command> {
    for (const auto& spec : GameCommandSpecs()) {
      if (spec.name != row.Id()) continue;
      for (int a = 1; a <= plat::vn::kArgCount; ++a) {
        if (spec.required[a - 1] && row.Empty(a)) {
          row.Fail(plat::vn::ArgColumn(a), "'" + spec.name + "' needs " + ArgWanted(spec.name, a) +
                                               " in Arg" + std::to_string(a));
          continue;
        }
        row.Check(a, spec.args[a - 1], false);
      }
      if (row.Id() == "AddPoint") {
        InRange(row, 1, 1, 6, "a brother's ID");
        InRange(row, 2, 1, 9, "a chapter");
        if (!row.Empty(3) && row.Text(3) != "Neet" && row.Text(3) != "Star") {
          // The game counts anything else as Neet, which is rarely what the writer meant.
          row.Fail(Column::Arg3, "'" + row.Text(3) +
                                     "' is not Neet or Star (write one of them, "
                                     "with a capital letter)");
        }
      }
      if (row.Id() == "CharaMotion" && !row.Empty(2)) {
        static const char* layers[] = {"All", "Eye", "Mouth", "Pose", "Sweat", "Skin"};
        bool known = false;
        for (const char* l : layers) known = known || row.Text(2) == l;
        if (!known) {
          row.Fail(Column::Arg2,
                   "'" + row.Text(2) + "' is not All, Eye, Mouth, Pose, Sweat or Skin");
        }
      }
      auto shown = plat::vn::ParseValue(plat::vn::ParamType::Bool, row.Text(1));
      if (row.Id() == "Cutin" && !row.assets.empty()) {
        row.assets.back().path = CutinPicture(row.assets.back().path);
      }
      if (row.Id() == "Cutin" && shown && shown->AsBool() && row.Empty(2)) {
        row.Fail(Column::Arg2,
                 "a cut-in shown without a picture (name it in Arg2: "
                 "larkStory/Texture/Cutin/cutin_01)");
      }
      return std::make_unique<Placeholder>();
    }
    return nullptr;
  };
}

}  // namespace Lark::pack
