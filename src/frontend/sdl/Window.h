
#include "platform/core/Forward.h"
#include "platform/ui/Forward.h"
// Runs the game in a real window (portrait, the design resolution scaled to the window):
// mouse and touch are the pointer, Escape is the back key, focus loss pauses the application.
#pragma once

namespace Lark::frontend {

// Returns the process exit code.
int RunWindow(plat::Engine& engine, plat::ui::World& world);

}  // namespace Lark::frontend
