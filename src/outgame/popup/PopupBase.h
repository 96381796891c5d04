// The base of every popup view. Hiding raises OnHidden, whose first handler is the popup
// controller's: it plays the close animation and destroys the view. The back key reaches the
// popup through CancelClose, which acts as its cancel type says.
#pragma once

#include <functional>

#include "outgame/popup/PopupTypes.h"
#include "platform/ui/Behaviour.h"
#include "platform/ui/Event.h"
#include "platform/ui/Forward.h"

namespace Lark {

class PopupController;

class PopupBase : public plat::ui::Behaviour {
 public:
  using HiddenEvent = plat::ui::Event<PopupBase&>;
  // Classes without a view of their own are created with a path.
  static constexpr const char* kTypeName = "PopupBase";

  // When true, hiding leaves the popup open.
  bool IsDisableHide = false;
  // Pressed by the back key for Custom.
  plat::ui::Button* CancelButton = nullptr;

  void Bind(plat::ui::Fields& f) override;
  // Wires the close button, then runs the creation hook. Subclasses hook OnCreate instead.
  void Awake() final;

  virtual plat::ui::Node* Rect();
  // Handlers run in the order they were added.
  virtual HiddenEvent& OnHidden() { return on_hidden_; }
  virtual void OnPrepareShow() {}
  // The creation hook.
  virtual void OnCreate() {}
  // Removes every listener of the close button.
  virtual void Dispose();

  void Show(const std::function<void()>& onShown);
  // Plays the SE "button" and raises OnHidden.
  void Hide();
  // The back key: Close presses the close button, Custom the CancelButton, None nothing.
  void CancelClose();
  void DisableCancel() { cancel_type_ = PopupCancelType::None; }

  PopupCancelType CancelType() const { return cancel_type_; }
  void SetCancelType(PopupCancelType t) { cancel_type_ = t; }
  plat::ui::Button* CloseButton() const { return close_button_; }
  // Its close animation is playing; it answers nothing more.
  bool IsClosing() const { return closing_; }
  // Its opening animation is playing; it answers nothing yet.
  bool IsOpening() const { return opening_; }

 protected:
  plat::ui::Button* close_button_ = nullptr;
  plat::ui::Node* rect_ = nullptr;
  PopupCancelType cancel_type_ = PopupCancelType::Close;

 private:
  friend class PopupController;
  HiddenEvent on_hidden_;
  bool closing_ = false;
  bool opening_ = false;
};

}  // namespace Lark
