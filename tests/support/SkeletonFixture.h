// A small skeleton for the runtime's tests: a parent and child bone, an eye that blinks, a
// sweat drop, skins with a dark body and a cheek, timed events.
#pragma once

#include <memory>
#include <string>

#include "platform/skeleton/SkeletonData.h"

namespace Lark::test {

// Bones: root (0,0) > body (0,-100) > arm (50,0). Slots in draw order: body, eye, cheek, sweat.
// Animations (all bone values are offsets on the setup pose):
//   move     body translate x 0 -> 10 over 1 s (linear), then held
//   turn     body rotate 0 at 0, 90 at 1 (stepped at 0: jumps at 1)
//   smooth   body translate x 0 -> 10 over 1 s, smooth
//   still    body translate x 0 at 0 (no motion)
//   over     body translate x 100 at 0
//   blink    eye open, closed at 0.1, open at 0.2
//   sweat    sweat shown at 0, drop moves y 0 -> 20 over 1 s
//   sweatOff sweat hidden at 0
//   beat     duration 1, events "tick" at 0 and "playSE" at 0.5
//   tail     duration 1, event "tick" at 1 (the very end)
//   fade     body colour white -> transparent over 1 s
std::string TestSkeletonJson();
std::shared_ptr<const plat::skel::SkeletonData> TestSkeleton();

}  // namespace Lark::test
