// A view's animator with completion callbacks: Play(state, after) plays a state once and then
// calls back. Sequences stop with the object (and with Stop), without calling back.
#pragma once

#include <functional>
#include <string>

#include "platform/ui/Behaviour.h"
#include "platform/ui/Forward.h"
#include "platform/ui/Node.h"

namespace Lark {

// Waits while the node's animator stays in the state it is in now and that state has not
// played once. No animator (or no node): no wait.
plat::Routine WaitForAnimation(plat::ui::NodeRef node, int layerNo = 0);

class BaseAnimator : public plat::ui::Behaviour {
 public:
  static constexpr const char* kTypeName = "BaseAnimator";
  const char* TypeName() const override { return kTypeName; }

  plat::ui::Animator* Animator = nullptr;
  std::function<void()> AfterEvent;
  std::string PlayingName;

  void Bind(plat::ui::Fields& f) override;
  void Awake() override;

  void Play(const std::string& StateName, std::function<void()> AfterCB);
  void Show(std::function<void()> AfterCB) { Play("Show", std::move(AfterCB)); }
  void Show(const std::string& keyword, std::function<void()> AfterCB) {
    Play(keyword + "Show", std::move(AfterCB));
  }
  void Hide(std::function<void()> AfterCB) { Play("Hide", std::move(AfterCB)); }
  // Stops every running sequence; their callbacks are not called.
  void Stop();
  // Jumps the playing state to its end, then calls back.
  void SkipCurrentAnimation(std::function<void()> afterCB);

 private:
  plat::Routine AutoSequence();
  plat::Routine PlaySequence(std::function<void()> after);
};

}  // namespace Lark
