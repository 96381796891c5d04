/*
 * Opens the policy page from one button, leaving the popup up, and runs OnStart and hides from the
 * other.
 */
#include "outgame/info/PopupTerms.h"

#include "common/KTUtil.h"
#include "lark/BuildSettings.h"
#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"

namespace Lark {

void PopupTerms::Bind(plat::ui::Fields& f) {
  PopupBase::Bind(f);
  f.Ref("_termsButton", terms_button_);
  f.Ref("_startButton", start_button_);
  f.Ref("_title", title_);
}

void PopupTerms::OnCreate() {
  SetCancelType(PopupCancelType::None);
  if (title_) title_->text = "はじめに";
  if (terms_button_)
    terms_button_->on_click.AddListener([] { KTUtil::OpenExternalUrl(Lark::build::kPolicyUrl); });
  if (start_button_) {
    start_button_->on_click.AddListener([this] {
      // One answer only: a second tap while it closes starts nothing twice.
      if (IsClosing() || started_) return;
      // Set before OnStart runs, so a tap arriving during the callback is refused although closing
      // has not begun.
      started_ = true;
      if (OnStart) OnStart();
      Hide();
    });
  }
}

}  // namespace Lark
