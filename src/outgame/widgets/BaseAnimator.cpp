/*
 * Runs animator states and calls back when they end. Play starts a state and a routine that waits
 * a frame, then waits through WaitForAnimation and runs the callback. Awake starts a similar
 * routine for the state the animator begins in, which ends in AfterEvent.
 */
#include "outgame/widgets/BaseAnimator.h"

#include "platform/core/Engine.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Fields.h"

namespace Lark {

using plat::ui::NodeRef;

namespace {
plat::ui::Animator* AnimatorOf(const NodeRef& node) {
  plat::ui::Node* n = node.Get();
  return n ? n->Get<plat::ui::Animator>() : nullptr;
}
}  // namespace

// The state name is taken at the start; the wait ends when that state reaches normalized time 1 or
// another state replaces it.
plat::Routine WaitForAnimation(NodeRef node, int /*layerNo: one layer per animator here*/) {
  plat::ui::Animator* a = AnimatorOf(node);
  if (!a) co_return;
  const std::string state = a->CurrentState();
  // Named, not a temporary: GCC 12 mishandles temporaries with destructors across co_await.
  plat::Until played([node, state] {
    // Looked up anew at each check, because the node or its animator may go away during the wait.
    plat::ui::Animator* now = AnimatorOf(node);
    return !now || now->CurrentState() != state || now->NormalizedTime() >= 1;
  });
  co_await played;
}

void BaseAnimator::Bind(plat::ui::Fields& f) {
  f.Ref("Animator", Animator);
}

void BaseAnimator::Awake() {
  if (!Animator) Animator = GetNode().Get<plat::ui::Animator>();
  if (!Animator) return;
  auto* engine = GetEngine();
  // Views animate while the game is paused (time scale 0) unless time runs fast for debugging.
  if (engine && engine->TimeScale() < 2) Animator->unscaled_time = true;
  StartRoutine(AutoSequence());
}

plat::Routine BaseAnimator::AutoSequence() {
  co_await plat::NextFrame();
  plat::Routine wait = WaitForAnimation(GetNode().Ref());
  co_await wait;
  if (AfterEvent) AfterEvent();
}

void BaseAnimator::Play(const std::string& StateName, std::function<void()> AfterCB) {
  // An inactive view plays nothing and calls back at once, so callers that chain steps on the
  // callback still go on.
  if (!GetNode().ActiveInHierarchy()) {
    if (AfterCB) AfterCB();
    return;
  }
  if (!Animator) return;
  PlayingName = StateName;
  Animator->Play(StateName);
  StartRoutine(PlaySequence(std::move(AfterCB)));
}

plat::Routine BaseAnimator::PlaySequence(std::function<void()> after) {
  co_await plat::NextFrame();
  plat::Routine wait = WaitForAnimation(GetNode().Ref());
  co_await wait;
  if (after) after();
  PlayingName.clear();
}

void BaseAnimator::Stop() {
  // This also ends the routine from Awake, so AfterEvent is not called either.
  StopAllRoutines();
}

void BaseAnimator::SkipCurrentAnimation(std::function<void()> afterCB) {
  if (!Animator || PlayingName.empty()) {
    if (afterCB) afterCB();
    return;
  }
  // Starting at normalized time 1 lets the new wait end at its first check. The sequence begun by
  // Play is not stopped, so its own callback runs as well.
  Animator->Play(PlayingName, 1);
  StartRoutine(PlaySequence(std::move(afterCB)));
}

}  // namespace Lark
