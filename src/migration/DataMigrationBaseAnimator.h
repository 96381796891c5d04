// The animation base of the data-transfer popups: plays a named state of the view's animator and
// calls back when it has finished; a view that is not active calls back at once.
#pragma once

#include <functional>
#include <string>

#include "platform/ui/Behaviour.h"

namespace plat::ui {
class Animator;
}

namespace Lark {

// A wait condition: holds while the animator is still in the state it was in when the wait
// began and that state has not reached its end. Without an animator it does not wait.
class DataMigrationWaitForAnimation {
 public:
  DataMigrationWaitForAnimation(plat::ui::Animator* animator, int layerNo = 0);
  bool KeepWaiting() const;
  bool operator()() const { return !KeepWaiting(); }

 private:
  plat::ui::Animator* m_animator;
  std::string m_lastStateHash;
  [[maybe_unused]] int m_layerNo;
};

class DataMigrationBaseAnimator : public plat::ui::Behaviour {
 public:
  static constexpr const char* kTypeName = "DataMigrationBaseAnimator";
  const char* TypeName() const override { return kTypeName; }
  using Callback = std::function<void()>;

  void Awake() override;

  void Show(Callback AfterCB) { Show("", std::move(AfterCB)); }
  void Show(const std::string& keyword, Callback AfterCB) {
    Play(keyword + "Show", std::move(AfterCB));
  }
  void Hide(Callback AfterCB) { Play("Hide", std::move(AfterCB)); }
  void Play(const std::string& StateName, Callback AfterCB);
  void Stop();
  void SkipCurrentAnimation(Callback afterCB);

  plat::ui::Animator* Animator = nullptr;
  Callback AfterEvent;
  std::string PlayingName;

 protected:
  // The set-up of the animator when the view is created (PopupDataMigration replaces it).
  void SetUpAnimator();

 private:
  plat::Routine PlayThenCall(Callback after);
  plat::Routine AfterCreated();
};

}  // namespace Lark
