/*
 * Fires a callback once after a span of seconds or a number of frames. The engine is given a step
 * function that reaches the shared State through a weak pointer, counts it down and returns true
 * when the timer is finished. Without a current engine the state is not registered, and nothing
 * counts it down.
 */
#include "platform/core/Timer.h"

#include "platform/core/Engine.h"

namespace plat {

struct Timer::State {
  bool cancelled = false;
  bool fired = false;
  bool frames_mode = false;
  int frames = 0;
  double seconds = 0;
  int64_t set_frame = 0;
  TimeKind kind = TimeKind::Scaled;
  std::function<void()> fn;
};

namespace {
Timer::State* Register(const std::shared_ptr<Timer::State>& s) {
  Engine* e = Engine::Current();
  if (!e) return s.get();
  s->set_frame = e->FrameCount();
  std::weak_ptr<Timer::State> weak = s;
  e->AddTimer(s, [weak, e](double dt, double udt) {
    auto st = weak.lock();
    if (!st || st->cancelled || st->fired) return true;
    if (st->set_frame >= e->FrameCount()) return false;  // not in the frame it was set
    bool due;
    if (st->frames_mode) {
      // AfterFrames(2) set in frame 5 drops to 1 in frame 6 and fires in frame 7.
      due = --st->frames <= 0;
    } else {
      st->seconds -= (st->kind == TimeKind::Scaled ? dt : udt);
      due = st->seconds <= 1e-9;
    }
    if (!due) return false;
    st->fired = true;
    // Moved out before the call, so a callback that cancels its own Timer does not destroy the
    // function it is running in.
    auto fn = std::move(st->fn);
    if (fn) fn();
    return true;
  });
  return s.get();
}
}  // namespace

Timer::Timer(Timer&&) noexcept = default;
Timer& Timer::operator=(Timer&& o) noexcept {
  if (this != &o) {
    Cancel();
    state_ = std::move(o.state_);
  }
  return *this;
}
Timer::~Timer() {
  Cancel();
}

Timer Timer::SingleShot(double seconds, std::function<void()> fn, TimeKind kind) {
  Timer t;
  t.state_ = std::make_shared<State>();
  t.state_->seconds = seconds;
  t.state_->kind = kind;
  t.state_->fn = std::move(fn);
  Register(t.state_);
  return t;
}

Timer Timer::AfterFrames(int frames, std::function<void()> fn) {
  Timer t;
  t.state_ = std::make_shared<State>();
  t.state_->frames_mode = true;
  t.state_->frames = frames < 1 ? 1 : frames;
  t.state_->fn = std::move(fn);
  Register(t.state_);
  return t;
}

void Timer::Cancel() {
  if (state_) {
    state_->cancelled = true;
    // Destroys the callback's captures now instead of at the engine's next step.
    state_->fn = nullptr;
    state_.reset();
  }
}

bool Timer::Pending() const {
  return state_ && !state_->cancelled && !state_->fired;
}

}  // namespace plat
