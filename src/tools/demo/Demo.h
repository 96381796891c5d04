// Small scenes that show the engine works before the game's own scenes exist: "Demo" opens
// every popup and plays every sound, "DemoCharacters" shows the six brothers, "DemoHome" the
// home screen's brother selector.
#pragma once

#include <string>
#include <vector>

#include "data/MasterEntities.h"
#include "platform/core/Result.h"

namespace Lark::demo {
void Register();
// Part of Register(): the behaviours of the characters scene and of the home scene.
void RegisterCharacterDemo();
void RegisterHomeDemo();
// The rows of a home_character source file (content/master), as the game's cache holds them.
plat::Result<std::vector<HomeCharacterEntity>> HomeReactionsFromContent(const std::string& file);
}  // namespace Lark::demo
