// The frame loop. One Step is one frame, in this order:
//   input (fed by the front end before Step), the main-thread queue, network polling, timers,
//   routines, behaviours' Update, tweens, animators, late work, end of frame (scene loads,
//   deferred destruction), render.
// Layers above core hook into the phases. Time is driven from outside (Step(dt)), so tests and
// the headless driver decide how much time passes; the device clock is separate and injectable.
//
// There is one engine at a time; Engine::Current() is how routines, timers and runners created
// without an explicit engine find it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <typeindex>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Routine.h"
#include "platform/core/Subject.h"

namespace plat {

class RoutineRunner;
class WorkerPool;

enum class Phase {
  Input,
  MainQueue,
  Network,
  Timers,
  Routines,
  Update,
  Tweens,
  Animators,
  Late,
  EndOfFrame,
  Render,
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* Current();

  // Runs one frame in which `wall_dt` seconds of real time passed.
  void Step(double wall_dt);
  // Runs `n` frames of 1/target frame rate each.
  void StepFrames(int n);
  double FrameDuration() const { return 1.0 / target_fps_; }

  int64_t FrameCount() const { return frame_; }
  double DeltaTime() const { return dt_; }
  double UnscaledDeltaTime() const { return udt_; }
  double Time() const { return time_; }
  double UnscaledTime() const { return utime_; }

  double TimeScale() const { return time_scale_; }
  void SetTimeScale(double s) { time_scale_ = s < 0 ? 0 : s; }
  int TargetFrameRate() const { return target_fps_; }
  void SetTargetFrameRate(int fps) { target_fps_ = fps <= 0 ? 60 : fps; }

  DeviceClock& Clock() { return *clock_; }
  void SetClock(std::unique_ptr<DeviceClock> clock);

  WorkerPool& Workers();

  // A hook runs every frame in its phase until the returned subscription is dropped.
  [[nodiscard]] Subscription OnPhase(Phase phase, std::function<void()> fn);

  // Application pause (true) and resume (false), as the OS reports them.
  void SetApplicationPaused(bool paused);
  bool ApplicationPaused() const { return paused_; }
  Subject<bool>& ApplicationPause() { return pause_; }

  // The platform's quit: the loop ends after the current frame.
  void Quit() { quit_ = true; }
  bool QuitRequested() const { return quit_; }

  // Subsystems of the layers above (UI world, HTTP client, audio…), one per type.
  template <typename T>
  T* Get() const {
    auto it = systems_.find(std::type_index(typeid(T)));
    return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  template <typename T>
  T& Install(std::unique_ptr<T> system) {
    T& ref = *system;
    systems_.insert_or_assign(std::type_index(typeid(T)),
                              std::unique_ptr<void, void (*)(void*)>(
                                  system.release(), [](void* p) { delete static_cast<T*>(p); }));
    system_order_.push_back(std::type_index(typeid(T)));
    return ref;
  }

  // For RoutineRunner and Timer.
  void AddRunner(RoutineRunner* r);
  void RemoveRunner(RoutineRunner* r);
  void Bury(Routine r);
  void AddTimer(std::shared_ptr<void> state, std::function<bool(double, double)> tick);

 private:
  void RunPhase(Phase p);
  void TickTimers();
  void TickRoutines();

  int64_t frame_ = 0;
  double dt_ = 0, udt_ = 0, time_ = 0, utime_ = 0;
  double time_scale_ = 1;
  int target_fps_ = 60;
  bool paused_ = false;
  bool quit_ = false;
  std::unique_ptr<DeviceClock> clock_;
  std::unique_ptr<WorkerPool> workers_;
  Subject<bool> pause_;

  struct Hook {
    uint64_t id;
    Phase phase;
    std::shared_ptr<std::function<void()>> fn;
  };
  std::vector<Hook> hooks_;
  uint64_t next_hook_ = 1;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

  std::vector<RoutineRunner*> runners_;
  std::vector<Routine> graveyard_;
  struct TimerEntry {
    std::weak_ptr<void> state;
    std::function<bool(double, double)> tick;  // true when done
  };
  std::vector<TimerEntry> timers_;

  std::map<std::type_index, std::unique_ptr<void, void (*)(void*)>> systems_;
  std::vector<std::type_index> system_order_;
};

}  // namespace plat
