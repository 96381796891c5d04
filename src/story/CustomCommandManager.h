// The game's six scenario commands: AddPoint, CharaMotion, ShowTitle, ChangeName, SelectChara
// and Cutin. The engine offers every command name it does not know to CreateCustomCommand, which
// builds the game's command from its row, checking each argument cell by the table below (the
// linter checks sheets by the same table), or declines so the engine's own handling applies.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/vn/BuiltinCommands.h"
#include "platform/vn/Command.h"

namespace plat::vn {
class ScenarioEngine;
}

namespace Lark {

class CustomCommandManager {
 public:
  // What each argument cell of the six commands holds; an empty cell takes the default.
  static const std::vector<plat::vn::CommandSpec>& CommandSpecs();
  // Adds the game's factory after the factories the engine already has.
  static void Attach(plat::vn::ScenarioEngine& engine);
  // The command named in the row, or null for a name that is not the game's. A cell of the
  // wrong kind fails the row (and so the load) with its sheet, row and column.
  static std::unique_ptr<plat::vn::Command> CreateCustomCommand(plat::vn::RowReader& row);
  // A cut-in's picture: a name in the cut-in folder, or a full path under larkStory/.
  static std::string CutinPicture(const std::string& name);
};

}  // namespace Lark
