// Plays a label of the sample scenario in the story views, before the game's story scene exists:
// `lark --story prologue`. The game's own commands are stood in for (they hold as the game's
// would, and show nothing of their own).
#pragma once

#include <string>
#include <vector>

#include "platform/core/Result.h"
#include "platform/ui/Forward.h"

namespace Lark::vndemo {

// Registers the scene "VnDemo", which plays `label` from the scenario set in `scenario_dir`.
void Register(plat::ui::World& world, std::string scenario_dir, std::string label);

// The labels of the scenario set in `scenario_dir`, in the order its sheets give them; fails
// when the set does not load.
plat::Result<std::vector<std::string>> Labels(const std::string& scenario_dir);

}  // namespace Lark::vndemo
