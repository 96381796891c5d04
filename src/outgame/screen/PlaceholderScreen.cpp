#include "outgame/screen/PlaceholderScreen.h"

#include "platform/core/Log.h"
#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"

namespace Lark {

void PlaceholderScreen::Bind(plat::ui::Fields& f) {
  f.Value("_screenName", screen_name_);
  f.Value("_backTo", back_to_);
  f.Value("_backKey", back_key_);
  f.Ref("_backButton", back_button_);
}

void PlaceholderScreen::Awake() {
  ScreenBase::Awake();
  // Without a valid target the button is hidden and the back key stays unset; only a non-empty
  // unknown name is logged.
  auto back = ParseScreenName(back_to_);
  if (!back) {
    if (!back_to_.empty())
      plat::log::Warn("outgame screen '" + screen_name_ + "' goes back to the unknown screen '" +
                      back_to_ + "'");
    if (back_button_) back_button_->GetNode().SetActive(false);
    return;
  }
  // Captures the value, not `back`, which ends with this method.
  auto go_back = [to = *back] { GoToScreen(to); };
  if (back_button_) back_button_->on_click.AddListener(go_back);
  if (back_key_) OnPressBackKey = go_back;
}

}  // namespace Lark
