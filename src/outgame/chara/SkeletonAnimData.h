// One motion for a layer of an animated character: the animation's name and how it repeats.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Timer.h"

namespace Lark {

// SkeletonLoop repeats in the runtime; the others play once (EyeLoop also blinks, replaying
// the animation whenever a blink is due).
enum class LoopType : int32_t { Single = 0, SkeletonLoop = 1, CustomLoop = 2, EyeLoop = 3 };

struct SkeletonAnimData {
  std::string AnimName;
  Lark::LoopType LoopType = Lark::LoopType::Single;
  float WaitTime = 0;     // carried with the motion; nothing waits on it
  plat::Timer LoopTimer;  // cancelled when the layer is replaced
};

}  // namespace Lark
