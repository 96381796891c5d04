// Plays a label of the sample scenario in the story views, before the game's story scene exists:
// `lark --story prologue`. The game's own commands are stood in for (they hold as the game's
// would, and show nothing of their own).
#pragma once

#include <string>

#include "platform/ui/Forward.h"

namespace Lark::vndemo {

// Registers the scene "VnDemo", which plays `label` from the scenario set in `scenario_dir`.
void Register(plat::ui::World& world, std::string scenario_dir, std::string label);

}  // namespace Lark::vndemo
