// Message speed of the stories: the stored index and the speed it stands for.
#pragma once

#include <algorithm>

namespace Lark {

class StoryUtil {
 public:
  static constexpr int MaxTextSpeed = 4;
  // Index 0..4 gives 0, 0.25, 0.5, 0.75, 1.0; other indexes are brought into that range.
  static constexpr float GetTextSpeed(int index) {
    return static_cast<float>(std::clamp(index, 0, MaxTextSpeed)) * 0.25f;
  }
};

}  // namespace Lark
