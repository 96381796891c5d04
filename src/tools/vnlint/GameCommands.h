// The game's own scenario commands as the linter knows them: their names and what each
// argument cell must hold. The game builds the real commands; the linter only checks rows.
#pragma once

#include <string>
#include <vector>

#include "platform/vn/BuiltinCommands.h"
#include "platform/vn/Command.h"

namespace Lark::pack {

const std::vector<plat::vn::CommandSpec>& GameCommandSpecs();
// A factory that accepts the game's commands with checked arguments (and builds placeholders).
plat::vn::CommandFactory GameCommandChecker();

}  // namespace Lark::pack
