// Small scenes that show the engine works before the game's own scenes exist: "Demo" opens
// every popup and plays every sound, "DemoCharacters" shows the six brothers.
#pragma once

namespace Lark::demo {
void Register();
// Part of Register(): the behaviours of the characters scene.
void RegisterCharacterDemo();
}  // namespace Lark::demo
