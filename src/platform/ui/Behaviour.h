// Game logic attached to a node, told of the engine's lifecycle:
//   Awake (first time active in the world) -> OnEnable -> Start (before its first Update) ->
//   Update every frame -> OnDisable -> OnDestroy. OnApplicationPause on pause and resume.
// A behaviour owns its routines and timers; they stop when it is destroyed, and its routines
// also stop when its node is deactivated.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Forward.h"
#include "platform/core/Routine.h"
#include "platform/core/RoutineRunner.h"
#include "platform/core/Timer.h"
#include "platform/ui/Component.h"

namespace plat::ui {

class Fields;

class Behaviour : public Component {
 public:
  ~Behaviour() override;
  const char* TypeName() const override { return "Behaviour"; }

  // Declares the fields a view template may set (see Fields).
  virtual void Bind(Fields&) {}

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}

  RoutineRunner::Id StartRoutine(Routine r);
  void StopRoutine(RoutineRunner::Id id);
  void StopAllRoutines();
  // A one-shot timer that dies with this behaviour.
  void Invoke(double seconds, std::function<void()> fn, TimeKind kind = TimeKind::Scaled);
  void CancelInvokes() { timers_.clear(); }
  // The engine of the world this behaviour's node is in; null outside a world.
  Engine* GetEngine() const;

 private:
  friend class World;
  std::unique_ptr<RoutineRunner> routines_;
  std::vector<Timer> timers_;
  bool awoken_ = false;
  bool enable_called_ = false;
  bool started_ = false;
  bool destroyed_ = false;
};

}  // namespace plat::ui
