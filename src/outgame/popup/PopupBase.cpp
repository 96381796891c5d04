#include "outgame/popup/PopupBase.h"

#include <string>

#include "outgame/audio/KTAudioManager.h"
#include "outgame/audio/SoundNames.h"
#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Node.h"

namespace Lark {

void PopupBase::Bind(plat::ui::Fields& f) {
  f.Value("IsDisableHide", IsDisableHide);
  f.Ref("_closeButton", close_button_);
  f.Ref("_rect", rect_);
  f.Ref("CancelButton", CancelButton);
  std::string cancel;
  f.Value("_cancelType", cancel);
  if (cancel == "None") {
    cancel_type_ = PopupCancelType::None;
  } else if (cancel == "Custom") {
    cancel_type_ = PopupCancelType::Custom;
  } else if (!cancel.empty() && cancel != "Close") {
    f.Fail("_cancelType", "must be None, Close or Custom");
  }
}

void PopupBase::Awake() {
  if (!rect_) rect_ = &GetNode();
  if (close_button_) close_button_->on_click.AddListener([this] { Hide(); });
  OnCreate();
}

plat::ui::Node* PopupBase::Rect() {
  return rect_ ? rect_ : &GetNode();
}

void PopupBase::Dispose() {
  if (close_button_) close_button_->on_click.RemoveAllListeners();
}

void PopupBase::Show(const std::function<void()>& onShown) {
  OnPrepareShow();
  GetNode().SetActive(true);
  if (onShown) onShown();
}

void PopupBase::Hide() {
  if (auto* am = KAM::I()) am->PlaySE(SeName::Button, false);
  OnHidden().Invoke(*this);
}

void PopupBase::CancelClose() {
  // A popup ignores the back key until it is open, and once it has answered.
  if (closing_ || opening_) return;
  switch (cancel_type_) {
    case PopupCancelType::Close:
      // Pressed even when its group is hidden (a yes/no popup's single button), like a tap
      // would if it were shown.
      if (close_button_) close_button_->on_click.Invoke();
      break;
    case PopupCancelType::Custom:
      if (CancelButton) CancelButton->on_click.Invoke();
      break;
    case PopupCancelType::None:
      break;
  }
}

}  // namespace Lark
