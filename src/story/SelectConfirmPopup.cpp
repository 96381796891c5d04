/*
 * Shows a tapped option's text and keeps the callback that takes it until yes is pressed.
 */
#include "story/SelectConfirmPopup.h"

#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"

namespace Lark {

void SelectConfirmPopup::Bind(plat::ui::Fields& f) {
  PopupBase::Bind(f);
  f.Ref("_title", _title);
  f.Ref("_content", _content);
  f.Ref("_yesButton", _yesButton);
}

void SelectConfirmPopup::OnCreate() {
  if (!_yesButton) return;
  _yesButton->on_click.AddListener([this] {
    if (IsClosing()) return;
    // Taken out and cleared before the call, so one Init gives at most one run even if the
    // callback leads back here.
    auto confirm = std::move(on_confirm_);
    on_confirm_ = nullptr;
    if (confirm) confirm();
    Hide();
  });
}

void SelectConfirmPopup::Init(const std::string& optionText, std::function<void()> onConfirm) {
  if (_title) _title->text = Title;
  if (_content) _content->text = optionText;
  on_confirm_ = std::move(onConfirm);
}

}  // namespace Lark
