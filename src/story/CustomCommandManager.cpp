/*
 * Turns scenario rows into the game's command objects. Attach hands the factory to the engine; the
 * factory looks the row's name up in the spec table, reports misused or missing cells, then reads
 * the typed cells into a new command. The table and the factory's branches must stay in step.
 */
#include "story/CustomCommandManager.h"

#include <algorithm>
#include <cstdint>

#include "delivery/ResourceData.h"
#include "platform/vn/ScenarioEngine.h"
#include "story/AdvCommands.h"

namespace Lark {

namespace {

using K = plat::vn::ArgKind;

// The pointer leads into the static table, so it stays valid after the call.
const plat::vn::CommandSpec* SpecOf(const std::string& id) {
  for (const auto& s : CustomCommandManager::CommandSpecs()) {
    if (s.name == id) return &s;
  }
  return nullptr;
}

}  // namespace

// The braces hold the name, the cell kinds, the required flags, a further flag and a description.
// Built on first use and then shared. Required flags count from the first cell: {true} makes only
// the character name compulsory.
const std::vector<plat::vn::CommandSpec>& CustomCommandManager::CommandSpecs() {
  static const std::vector<plat::vn::CommandSpec> specs = {
      {"AddPoint",
       {K::Int, K::Int, K::Text, K::Int},
       {},
       false,
       "brother's character ID (1), chapter (1), Neet or Star, points (0)"},
      // Without a character there is nobody to move; an empty layer or motion does nothing.
      {"CharaMotion",
       {K::Text, K::Text, K::Text},
       {true},
       false,
       "character name, animation layer, motion"},
      {"ShowTitle", {}, {}, false, "the chapter title card (holds 3.2 s)"},
      {"ChangeName", {}, {}, false, "the name popup (holds until confirmed)"},
      {"SelectChara", {}, {}, false, "the brother selection popup (holds until confirmed)"},
      {"Cutin", {K::Bool, K::Image}, {}, false, "show (true) or hide (false), picture name"},
  };
  return specs;
}

// A bare name gets the cut-in folder in front; a path that already starts with the story root, or
// an empty name, comes back unchanged.
std::string CustomCommandManager::CutinPicture(const std::string& name) {
  if (name.empty() || name.rfind(ResourceData::Image::LarkStoryRoot, 0) == 0) return name;
  return ResourceData::Image::LarkStorCutin + name;
}

void CustomCommandManager::Attach(plat::vn::ScenarioEngine& engine) {
  engine.AddCustomCommandFactory(&CreateCustomCommand);
}

std::unique_ptr<plat::vn::Command> CustomCommandManager::CreateCustomCommand(
    plat::vn::RowReader& row) {
  const std::string& id = row.Id();
  const plat::vn::CommandSpec* spec = SpecOf(id);
  // Null tells the engine that the name is not one of the game's.
  if (!spec) return nullptr;
  // Cells the command takes none of, and required cells left empty; the typed reads below
  // report a cell of the wrong kind (each problem once).
  for (int a = 1; a <= plat::vn::kArgCount; ++a) {
    // Cells count from 1 and the table from 0: cell 1 is args[0].
    const auto i = static_cast<size_t>(a - 1);
    if (spec->args[i] == K::None || (spec->required[i] && row.Empty(a))) {
      row.Check(a, spec->args[i], spec->required[i]);
    }
  }
  // Clamps rather than wraps: a cell of 3000000000 becomes 2147483647, not a negative number.
  auto whole = [&row](int arg, int def) {
    return static_cast<int>(std::clamp<int64_t>(row.Int(arg, def), INT32_MIN, INT32_MAX));
  };
  if (id == "AddPoint") {
    auto c = std::make_unique<AdvCommandAddPoint>();
    c->CharaId = whole(1, 1);
    c->ChapterId = whole(2, 1);
    c->Kind = ParsePointType(row.Text(3));
    c->Point = whole(4, 0);
    return c;
  }
  if (id == "CharaMotion") {
    auto c = std::make_unique<AdvCommandCharaMotion>();
    c->Name = row.Text(1);
    c->Layer = row.Text(2);
    c->Motion = row.Text(3);
    return c;
  }
  if (id == "ShowTitle") return std::make_unique<AdvCommandShowTitle>();
  if (id == "ChangeName") return std::make_unique<AdvCommandShowPopupChangeName>();
  if (id == "SelectChara") return std::make_unique<AdvCommandSelectChara>();
  // Only Cutin is left here. A command added to the table needs its own branch above, or its rows
  // would be built as cut-ins.
  auto c = std::make_unique<AdvCommandShowCutin>();
  c->Show = row.Bool(1, false);
  // The command keeps the name as written and converts it when it runs; the recorded asset gets
  // the converted path below, so both point to the same picture.
  c->Picture = row.Asset(2, plat::res::AssetType::Image, false);
  // Checked (by the linter too) where the game looks for it.
  if (!c->Picture.empty() && !row.assets.empty()) row.assets.back().path = CutinPicture(c->Picture);
  return c;
}

}  // namespace Lark
