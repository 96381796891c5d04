// One-shot timers. The handle owns the timer: dropping it (or its owner) cancels it, so a timer
// never fires into a destroyed object.
#pragma once

#include <functional>
#include <memory>

#include "platform/core/Routine.h"

namespace plat {

class Timer {
 public:
  Timer() = default;
  Timer(Timer&&) noexcept;
  Timer& operator=(Timer&&) noexcept;
  ~Timer();

  static Timer SingleShot(double seconds, std::function<void()> fn,
                          TimeKind kind = TimeKind::Scaled);
  static Timer AfterFrames(int frames, std::function<void()> fn);

  void Cancel();
  bool Pending() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace plat
