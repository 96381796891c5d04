// A scenario motion played on the animated character shown in a character layer of the story:
// the first character animation controller under the layer plays it by the character key's
// animation names. False when the layer holds no animated character.
#pragma once

#include <string>

#include "platform/ui/Forward.h"

namespace Lark {

bool PlayCharaMotion(plat::ui::Node& layer, const std::string& layerName, const std::string& motion,
                     const std::string& key);

}  // namespace Lark
