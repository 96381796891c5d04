#include "tools/vnlint/GameCommands.h"

#include "story/CustomCommandManager.h"

namespace Lark::pack {

namespace {

using plat::vn::Column;

// A whole number in [lo, hi], or a finding on the cell.
void InRange(plat::vn::RowReader& row, int arg, int64_t lo, int64_t hi, const char* what) {
  if (row.Empty(arg)) return;
  auto v = plat::vn::ParseValue(plat::vn::ParamType::Int, row.Text(arg));
  if (v && (v->AsInt() < lo || v->AsInt() > hi)) {
    row.Fail(plat::vn::ArgColumn(arg), "'" + row.Text(arg) + "' is not " + what + " (write " +
                                           std::to_string(lo) + " to " + std::to_string(hi) + ")");
  }
}

// The cells the game takes a default for but the linter wants written (points that go nowhere,
// a motion that never plays), with what each holds; null for the others.
const char* Wanted(const std::string& command, int arg) {
  if (command == "AddPoint" && arg <= 4) {
    static const char* a[] = {"the brother's ID (1-6)", "the chapter (1-9)", "Neet or Star",
                              "the points"};
    return a[arg - 1];
  }
  if (command == "CharaMotion" && (arg == 2 || arg == 3)) {
    static const char* a[] = {"the layer (All, Eye, Mouth, Pose, Sweat or Skin)",
                              "the motion (Breath, 2, ...)"};
    return a[arg - 2];
  }
  if (command == "Cutin" && arg == 1) return "true to show or false to hide";
  return nullptr;
}

}  // namespace

const std::vector<plat::vn::CommandSpec>& GameCommandSpecs() {
  return CustomCommandManager::CommandSpecs();
}

plat::vn::CommandFactory GameCommandChecker() {
  return [](plat::vn::RowReader& row) -> std::unique_ptr<plat::vn::Command> {
    const std::string id = row.Id();
    for (int a = 1; a <= plat::vn::kArgCount; ++a) {
      if (const char* what = Wanted(id, a); what && row.Empty(a)) {
        row.Fail(plat::vn::ArgColumn(a),
                 "'" + id + "' needs " + what + " in Arg" + std::to_string(a));
      }
    }
    auto command = CustomCommandManager::CreateCustomCommand(row);
    if (!command) return nullptr;
    if (id == "AddPoint") {
      InRange(row, 1, 1, 6, "a brother's ID");
      InRange(row, 2, 1, 9, "a chapter");
      if (!row.Empty(3) && row.Text(3) != "Neet" && row.Text(3) != "Star") {
        // The game counts anything else as Neet, which is rarely what the writer meant.
        row.Fail(Column::Arg3, "'" + row.Text(3) +
                                   "' is not Neet or Star (write one of them, "
                                   "with a capital letter)");
      }
    }
    if (id == "CharaMotion" && !row.Empty(2)) {
      static const char* layers[] = {"All", "Eye", "Mouth", "Pose", "Sweat", "Skin"};
      bool known = false;
      for (const char* l : layers) known = known || row.Text(2) == l;
      if (!known) {
        row.Fail(Column::Arg2, "'" + row.Text(2) + "' is not All, Eye, Mouth, Pose, Sweat or Skin");
      }
    }
    auto shown = plat::vn::ParseValue(plat::vn::ParamType::Bool, row.Text(1));
    if (id == "Cutin" && shown && shown->AsBool() && row.Empty(2)) {
      row.Fail(Column::Arg2,
               "a cut-in shown without a picture (name it in Arg2: "
               "larkStory/Texture/Cutin/cutin_01)");
    }
    return command;
  };
}

}  // namespace Lark::pack
