/*
 * Drives a frame by running its phases in a fixed order, with the main-thread queue, timers and
 * routine runners ticked between them. Callbacks may change the lists being walked, so each walk
 * covers only what was there at its start, and removals are marked first and compacted later.
 * Routines handed to Bury stay alive until the graveyard is next cleared.
 */
#include "platform/core/Engine.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/RoutineRunner.h"
#include "platform/core/WorkerPool.h"

namespace plat {

namespace {
Engine* g_current = nullptr;
}

Engine::Engine() : clock_(std::make_unique<SystemClock>()) {
  g_current = this;
  MainThread::Clear();
}

Engine::~Engine() {
  // Subsystems go in reverse order of installation, while the engine is still current.
  for (auto it = system_order_.rbegin(); it != system_order_.rend(); ++it) systems_.erase(*it);
  // Cleared after the subsystems, so routines they bury while being destroyed are released here
  // too.
  graveyard_.clear();
  workers_.reset();
  *alive_ = false;
  for (RoutineRunner* r : runners_) {
    (void)r;  // runners outliving the engine simply stop being ticked
  }
  // A newer engine may have taken over as current; its pointer is left alone.
  if (g_current == this) g_current = nullptr;
  MainThread::Clear();
}

Engine* Engine::Current() {
  return g_current;
}

void Engine::SetClock(std::unique_ptr<DeviceClock> clock) {
  if (clock) clock_ = std::move(clock);
}

WorkerPool& Engine::Workers() {
  if (!workers_) workers_ = std::make_unique<WorkerPool>(2);
  return *workers_;
}

Subscription Engine::OnPhase(Phase phase, std::function<void()> fn) {
  uint64_t id = next_hook_++;
  hooks_.push_back({id, phase, std::make_shared<std::function<void()>>(std::move(fn))});
  std::weak_ptr<bool> alive = alive_;
  return Subscription([this, alive, id] {
    // The subscription may outlive the engine, so the flag is tested before hooks_ is touched.
    if (alive.expired() || !*alive.lock()) return;
    std::erase_if(hooks_, [id](const Hook& h) { return h.id == id; });
  });
}

void Engine::SetApplicationPaused(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  pause_.OnNext(paused);
}

void Engine::AddRunner(RoutineRunner* r) {
  runners_.push_back(r);
}

void Engine::RemoveRunner(RoutineRunner* r) {
  auto it = std::find(runners_.begin(), runners_.end(), r);
  // Erasing here would shift the entries under a TickRoutines loop in progress.
  if (it != runners_.end()) *it = nullptr;  // compacted after the routines phase
}

void Engine::Bury(Routine r) {
  graveyard_.push_back(std::move(r));
}

void Engine::AddTimer(std::shared_ptr<void> state, std::function<bool(double, double)> tick) {
  // The entry holds the state weakly, so the caller must keep it alive; dropping it cancels the
  // timer.
  timers_.push_back({state, std::move(tick)});
}

void Engine::RunPhase(Phase p) {
  // Hooks may add or remove hooks; run those present when the phase began and still there.
  std::vector<std::pair<uint64_t, std::shared_ptr<std::function<void()>>>> now;
  for (const Hook& h : hooks_) {
    if (h.phase == p) now.emplace_back(h.id, h.fn);
  }
  for (auto& [id, fn] : now) {
    // An earlier hook in this phase may have dropped this one's subscription. The shared pointer
    // keeps a function alive even if it removes itself while running.
    bool present =
        std::any_of(hooks_.begin(), hooks_.end(), [id = id](const Hook& h) { return h.id == id; });
    if (present) (*fn)();
  }
}

void Engine::TickTimers() {
  const size_t n = timers_.size();
  for (size_t i = 0; i < n && i < timers_.size(); ++i) {
    auto state = timers_[i].state.lock();
    if (!state) continue;
    // Copied because adding a timer can reallocate timers_ under the running function. Timers
    // added now wait for the next frame, as n is already fixed.
    auto tick = timers_[i].tick;  // may add timers while running
    if (tick(dt_, udt_)) timers_[i].state.reset();
  }
  std::erase_if(timers_, [](const TimerEntry& t) { return t.state.expired(); });
}

void Engine::TickRoutines() {
  const size_t n = runners_.size();
  for (size_t i = 0; i < n && i < runners_.size(); ++i) {
    if (RoutineRunner* r = runners_[i]) r->Tick(frame_, dt_, udt_);
  }
  std::erase(runners_, nullptr);
  graveyard_.clear();
}

void Engine::Step(double wall_dt) {
  // Negative time counts as zero, so neither running clock goes backwards.
  if (wall_dt < 0) wall_dt = 0;
  ++frame_;
  udt_ = wall_dt;
  // With a scale of 0.5, a 0.02 second frame advances time_ by 0.01 and utime_ by 0.02.
  dt_ = wall_dt * time_scale_;
  utime_ += udt_;
  time_ += dt_;

  RunPhase(Phase::Input);
  MainThread::Drain();
  RunPhase(Phase::MainQueue);
  RunPhase(Phase::Network);
  TickTimers();
  RunPhase(Phase::Timers);
  TickRoutines();
  RunPhase(Phase::Routines);
  RunPhase(Phase::Update);
  RunPhase(Phase::Tweens);
  RunPhase(Phase::Animators);
  RunPhase(Phase::Late);
  RunPhase(Phase::EndOfFrame);
  // Releases routines buried since the routines phase, before rendering.
  graveyard_.clear();
  RunPhase(Phase::Render);
}

void Engine::StepFrames(int n) {
  // Quit is tested between frames: a request during frame 3 of 10 lets that frame finish and skips
  // the other seven.
  for (int i = 0; i < n && !quit_; ++i) Step(FrameDuration());
}

}  // namespace plat
