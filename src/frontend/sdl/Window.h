// Runs the game in a real window (portrait, the design resolution scaled to the window):
// mouse and touch are the pointer, Escape is the back key, focus loss pauses the application.
// With a script the window is driven frame by frame like the headless driver, and screenshots
// are read back from the window's own renderer.
#pragma once

#include <functional>

#include "platform/core/Forward.h"
#include "platform/ui/Forward.h"

namespace Lark::frontend {

class FrameDriver;

// Plays a script on a driver and returns the process exit code.
using ScriptRun = std::function<int(FrameDriver&)>;

// Returns the process exit code. Without `script` the player plays until the window closes.
int RunWindow(plat::Engine& engine, plat::ui::World& world, const ScriptRun& script = {});

}  // namespace Lark::frontend
