// The placeholder pictures around the characters: backgrounds, the home panorama, ending
// stills, cut-ins, logos, buttons, icons and the small pictures the screens name.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Result.h"

namespace Lark::art {

// Writes every picture under the resource folder `root`; `written` receives the resource
// paths (without extension) in the order written.
plat::Result<void> WriteScenery(const std::string& root, std::vector<std::string>& written);

}  // namespace Lark::art
