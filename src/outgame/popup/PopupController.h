// Opens every popup: loads its view by class (or path), stacks it above everything, blurs the
// screen behind the first one, and on hiding plays its "PopupClose" animation before
// destroying it. The back key reaches the topmost popup through CloseLastPopup.
//
// Create returns the popup, which stays valid until its close animation has ended.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/SceneSingleton.h"
#include "outgame/popup/PopupBase.h"
#include "outgame/popup/PopupResources.h"
#include "platform/ui/Forward.h"
#include "platform/ui/Node.h"

namespace Lark {

class BlurImageFader;

class PopupController final : public SceneSingleton<PopupController> {
 public:
  static constexpr const char* kTypeName = "PopupController";
  static constexpr const char* kResourcePath = "KT/PopupController";
  using Callback = std::function<void()>;

  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;

  // `onShownCB` runs at once; `onHiddenCB` when the blur has faded out after the last popup
  // closed (not when another popup is still open). nullptr when the view cannot be made.
  template <typename T>
  T* Create(Callback onShownCB = {}, Callback onHiddenCB = {}) {
    return Create<T>(PopupResourcePath(T::kTypeName), std::move(onShownCB), std::move(onHiddenCB));
  }
  // With an explicit view path (both callbacks given, so `Create<T>({}, cb)` stays unambiguous).
  template <typename T>
  T* Create(std::string_view path, Callback onShownCB, Callback onHiddenCB) {
    return static_cast<T*>(CreatePopup(
        path, T::kTypeName, [](plat::ui::Node& n) -> PopupBase* { return n.Get<T>(); },
        std::move(onShownCB), std::move(onHiddenCB)));
  }

  bool HasPopup();
  // The back key: cancels the most recently opened popup.
  void CloseLastPopup();
  // Plays a state and calls `AfterCB` when it has played once.
  void Play(plat::ui::Animator* animator, const std::string& StateName, Callback AfterCB);

  // Open popups, oldest first.
  std::vector<PopupBase*> Popups();
  BlurImageFader* Fader() const { return fader_; }

 private:
  struct Open {
    PopupBase* popup;
    plat::ui::NodeRef node;
  };
  PopupBase* CreatePopup(std::string_view path, const char* type,
                         PopupBase* (*find)(plat::ui::Node&), Callback onShown, Callback onHidden);
  void OnPopupHidden(PopupBase& popup, const Callback& onHidden);
  void Closed(const plat::ui::NodeRef& node, const Callback& onHidden);
  void Prune();
  // Neither taps nor the back key reach a popup until its opening animation has played.
  void HoldInputWhileOpening(PopupBase& popup);
  plat::Routine OpenInput(plat::ui::NodeRef node);
  plat::Routine PlayOnce(plat::ui::NodeRef node, Callback after);

  std::vector<Open> popups_;
  BlurImageFader* fader_ = nullptr;
};

}  // namespace Lark
