// The game's own scenario commands as the linter knows them: their names and what each
// argument cell must hold. The game builds the real commands; the linter only checks rows.
#pragma once

#include <string>
#include <vector>

#include "platform/vn/BuiltinCommands.h"
#include "platform/vn/Command.h"

namespace Lark::pack {

const std::vector<plat::vn::CommandSpec>& GameCommandSpecs();
// Where the game looks for a cut-in's picture: its name under the cut-in folder, or a full
// resource path as written ("cutin_01" and "larkStory/Texture/Cutin/cutin_01" are one picture).
std::string CutinPicture(const std::string& name);
// A factory that accepts the game's commands with checked arguments (and builds placeholders).
plat::vn::CommandFactory GameCommandChecker();

}  // namespace Lark::pack
