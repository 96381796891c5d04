/*
 * Gives the wait before the next blink, either a random time or the short fixed one.
 */
#include "outgame/chara/EyeBlinkTimer.h"

#include <algorithm>
#include <memory>
#include <random>

namespace Lark {

EyeBlinkTimer::EyeBlinkTimer() {
  auto engine = std::make_shared<std::minstd_rand>(std::random_device{}());
  random_ = [engine] { return std::uniform_real_distribution<float>(0, 1)(*engine); };
}

float EyeBlinkTimer::GetNextWaitTime() {
  // After a short wait the next is a random one, so two short waits never follow each other.
  if (state_ == 1) {
    state_ = 0;
    return GetRandomWaitTime();
  }
  if (random_() < ContinuousRate) {
    state_ = 1;
    return ContinuousWaitTime;
  }
  return GetRandomWaitTime();
}

float EyeBlinkTimer::GetRandomWaitTime() {
  float r = std::clamp(random_(), 0.0f, 1.0f);
  // A draw of 0.5 gives 0.8 + 4.2 * 0.5 = 2.9.
  return MinWaitTime + (MaxWaitTime - MinWaitTime) * r;
}

}  // namespace Lark
