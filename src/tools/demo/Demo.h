// A small scene that shows the engine works before the game's own scenes exist.
#pragma once

namespace lark::demo {
void Register();
}
