// The ending stills (a brother's Neet ending at home, his Star ending out in the world) and the
// cut-ins shown at a story's turning points.
#pragma once

#include "platform/core/Result.h"
#include "tools/art/Canvas.h"

namespace Lark::art {

// 750 × 1334; `ending` 1 is the Neet ending, 2 the Star ending.
plat::Result<Canvas> Still(int brother, int ending);
// 750 × 420, brother 1..6.
plat::Result<Canvas> Cutin(int brother);

}  // namespace Lark::art
