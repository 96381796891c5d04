// The game's own scenario commands as the linter checks them: first as the game reads them (the
// game's factory, so a row the game would refuse is refused here the same way), then what the
// linter asks for besides (cells the game lets default but that are nearly always a slip,
// ranges, the point kind's spelling, known layers, a shown cut-in's picture).
#pragma once

#include <string>
#include <vector>

#include "platform/vn/BuiltinCommands.h"
#include "platform/vn/Command.h"

namespace Lark::pack {

// The game's table of its commands and their argument cells.
const std::vector<plat::vn::CommandSpec>& GameCommandSpecs();
// A factory that builds the game's commands with the linter's checks on top.
plat::vn::CommandFactory GameCommandChecker();

}  // namespace Lark::pack
