/*
 * Plays named animator states and uses routines to call back when they end. Awake finds the
 * animator and starts a routine that waits out the state the view opens in, then fires AfterEvent.
 * Play and SkipCurrentAnimation both finish through PlayThenCall, while Stop ends the routines and
 * the callbacks waiting in them.
 */
#include "migration/DataMigrationBaseAnimator.h"

#include "platform/core/Engine.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Node.h"

namespace Lark {

DataMigrationWaitForAnimation::DataMigrationWaitForAnimation(plat::ui::Animator* animator,
                                                             int layerNo)
    : m_animator(animator),
      m_lastStateHash(animator ? animator->CurrentState() : ""),
      m_layerNo(layerNo) {}

bool DataMigrationWaitForAnimation::KeepWaiting() const {
  if (!m_animator) return false;
  return m_animator->CurrentState() == m_lastStateHash && m_animator->IsPlaying() &&
         m_animator->NormalizedTime() < 1;
}

void DataMigrationBaseAnimator::Awake() {
  SetUpAnimator();
  StartRoutine(AfterCreated());
}

void DataMigrationBaseAnimator::SetUpAnimator() {
  Animator = GetNode().Get<plat::ui::Animator>();
  // Fast-forwarded games (time scale 2 and more) keep the animations at their own pace.
  auto* e = GetEngine();
  if (Animator && e && e->TimeScale() < 2) Animator->unscaled_time = true;
}

plat::Routine DataMigrationBaseAnimator::AfterCreated() {
  co_await plat::NextFrame();
  // Named, not a temporary inside co_await: GCC 12 destroys such temporaries twice.
  auto finished = plat::Until(DataMigrationWaitForAnimation(Animator));
  co_await finished;
  if (AfterEvent) AfterEvent();
}

void DataMigrationBaseAnimator::Play(const std::string& StateName, Callback AfterCB) {
  // The callback runs inside this call, so a sequence of steps goes on even when there is nothing
  // to play.
  if (!GetNode().ActiveInHierarchy() || !Animator || !Animator->HasState(StateName)) {
    if (AfterCB) AfterCB();
    return;
  }
  Animator->Play(StateName);
  PlayingName = StateName;
  StartRoutine(PlayThenCall(std::move(AfterCB)));
}

plat::Routine DataMigrationBaseAnimator::PlayThenCall(Callback after) {
  // The wait records the current state when it is built. Built before this frame, it could record
  // the state being left and end as soon as the new one starts.
  co_await plat::NextFrame();
  auto finished = plat::Until(DataMigrationWaitForAnimation(Animator));
  co_await finished;
  // Cleared before the callback, which may call Play again and set a new name.
  PlayingName.clear();
  if (after) after();
}

void DataMigrationBaseAnimator::Stop() {
  StopAllRoutines();
  PlayingName.clear();
}

void DataMigrationBaseAnimator::SkipCurrentAnimation(Callback afterCB) {
  if (Animator && !Animator->CurrentState().empty()) Animator->Play(Animator->CurrentState(), 1);
  // This must come before StartRoutine, or the new routine would be stopped too. The interrupted
  // Play's callback is dropped.
  StopAllRoutines();
  StartRoutine(PlayThenCall(std::move(afterCB)));
}

}  // namespace Lark
