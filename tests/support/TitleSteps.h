// What a player does on the way to the title, for the fixtures that start the whole game: a
// button pressed once it takes taps (a popup ignores them while it opens), the terms accepted.
#pragma once

#include <string>

#include "platform/ui/Forward.h"

namespace Lark::test {

// Presses a button node by name, waiting up to a second for it to take taps; false when it is
// not there or not interactable by then.
bool PressWhenReady(plat::ui::World& world, const std::string& name);
// Waits for the title (or the terms), accepts the terms when they show and waits until the
// title takes its tap; false when it never does.
bool ReachTitle(plat::ui::World& world, double seconds);

}  // namespace Lark::test
