/*
 * Ties timers and routines to the behaviour that started them, creating the routine runner on
 * first use and taking the behaviour off the world's register on destruction.
 */
#include "platform/ui/Behaviour.h"

#include "platform/ui/Node.h"
#include "platform/ui/World.h"

namespace plat::ui {

Engine* Behaviour::GetEngine() const {
  World* w = GetNode().GetWorld();
  return w ? &w->GetEngine() : nullptr;
}

Behaviour::~Behaviour() {
  timers_.clear();
  routines_.reset();
  if (Node* n = &GetNode(); n && n->GetWorld()) n->GetWorld()->Unregister(this);
}

RoutineRunner::Id Behaviour::StartRoutine(Routine r) {
  if (!routines_) routines_ = std::make_unique<RoutineRunner>();
  return routines_->Start(std::move(r));
}

void Behaviour::StopRoutine(RoutineRunner::Id id) {
  if (routines_) routines_->Stop(id);
}

void Behaviour::StopAllRoutines() {
  if (routines_) routines_->StopAll();
}

void Behaviour::Invoke(double seconds, std::function<void()> fn, TimeKind kind) {
  // Timers that are no longer pending are dropped before the new one is added, so repeated calls
  // don't pile up finished ones.
  std::erase_if(timers_, [](const Timer& t) { return !t.Pending(); });
  timers_.push_back(Timer::SingleShot(seconds, std::move(fn), kind));
}

}  // namespace plat::ui
