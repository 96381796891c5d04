/*
 * Moves coroutines forward when the runner ticks them. Nested routines form a chain of parent and
 * child handles; Tick walks to the innermost, tests the wait in its promise and resumes it once
 * that is over. Starting or ending a child hands control straight along the chain, so one Tick can
 * pass through several routines.
 */
#include "platform/core/Routine.h"

#include "platform/core/Engine.h"

namespace plat {

namespace detail {
int64_t CurrentFrame() {
  Engine* e = Engine::Current();
  return e ? e->FrameCount() : 0;
}
}  // namespace detail

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& p = h.promise();
  p.done = true;
  if (p.parent) {
    Handle parent = p.parent;
    // Cut before the parent resumes, or the next Tick would take the ended child for the leaf.
    parent.promise().child = {};
    return parent;
  }
  return std::noop_coroutine();
}

std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(Handle parent) noexcept {
  child.promise().parent = parent;
  parent.promise().child = child;
  parent.promise().wait = {};
  return child;
}

void Routine::ChildAwaiter::await_resume() {
  if (child && child.promise().error) {
    // Rethrown inside the parent, which may catch it; uncaught, it ends the parent and climbs one
    // level.
    std::exception_ptr e = std::exchange(child.promise().error, nullptr);
    std::rethrow_exception(e);
  }
}

void Routine::Begin() {
  if (h_ && !h_.done() && !h_.promise().done) h_.resume();
}

bool Routine::Tick(int64_t frame, double dt, double unscaled_dt) {
  if (Done()) return true;
  Handle leaf = h_;
  while (leaf.promise().child) leaf = leaf.promise().child;
  auto& w = leaf.promise().wait;
  bool ready = false;
  switch (w.kind) {
    case detail::Wait::Kind::None:
      ready = true;
      break;
    case detail::Wait::Kind::Frames:
      // Frames(1) set in frame 10 is left alone in frame 10 and ends in frame 11.
      if (w.set_frame < frame && --w.frames <= 0) ready = true;
      break;
    case detail::Wait::Kind::Seconds:
      if (w.set_frame < frame) {
        w.seconds -= (w.time == TimeKind::Scaled ? dt : unscaled_dt);
        // The tolerance absorbs rounding: taking 0.1 from 1.0 ten times leaves about 1.4e-16, not
        // zero.
        ready = w.seconds <= 1e-9;
      }
      break;
    case detail::Wait::Kind::Until:
      if (w.set_frame < frame) ready = w.pred && w.pred();
      break;
  }
  if (!ready) return false;
  // Cleared before resuming, because the resumed code stores its next wait here.
  w = {};
  Handle top = h_;
  leaf.resume();
  // The routine may have destroyed its owner (and this object) while running; its frame is
  // kept alive by the engine until the step returns, so only the handle is read here.
  return top.promise().done;
}

std::exception_ptr Routine::TakeError() {
  if (!h_) return nullptr;
  return std::exchange(h_.promise().error, nullptr);
}

void Frames::await_suspend(Routine::Handle h) const noexcept {
  auto& w = h.promise().wait;
  w = {};
  w.kind = detail::Wait::Kind::Frames;
  w.frames = count;
  w.set_frame = detail::CurrentFrame();
}

void Seconds::await_suspend(Routine::Handle h) const noexcept {
  auto& w = h.promise().wait;
  w = {};
  w.kind = detail::Wait::Kind::Seconds;
  w.seconds = seconds;
  w.time = time;
  w.set_frame = detail::CurrentFrame();
}

void Until::await_suspend(Routine::Handle h) noexcept {
  auto& w = h.promise().wait;
  w = {};
  w.kind = detail::Wait::Kind::Until;
  w.pred = std::move(pred);
  w.set_frame = detail::CurrentFrame();
}

}  // namespace plat
