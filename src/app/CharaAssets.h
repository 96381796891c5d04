// Where the character service finds the brothers: the game's resource folders, and the view
// templates built from the built-in encrypted set.
#pragma once

#include "game/CharaService.h"

namespace Lark {
CharaService::Assets GameCharaAssets();
}
