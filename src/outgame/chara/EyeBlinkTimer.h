// When a character blinks next: mostly after a few seconds, and now and then a quick second
// blink half a second after the first.
#pragma once

#include <functional>

namespace Lark {

class EyeBlinkTimer {
 public:
  static constexpr float DefaultWaitTime = 1;
  static constexpr float ContinuousRate = 0.3f;
  static constexpr float MinWaitTime = 0.8f;
  static constexpr float MaxWaitTime = 5;
  static constexpr float ContinuousWaitTime = 0.5f;

  // Draws uniformly from [0, 1). Each timer has its own, so brothers do not blink in step.
  using Random = std::function<float()>;
  EyeBlinkTimer();
  explicit EyeBlinkTimer(Random random) : random_(std::move(random)) {}

  float GetNextWaitTime();
  float GetRandomWaitTime();

 private:
  Random random_;
  int state_ = 0;  // 1: the quick second blink is scheduled
};

}  // namespace Lark
