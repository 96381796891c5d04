/*
 * Fills the generic message popups: the base sets the title and the text, and the small popup adds
 * a choice between a single button and a yes/no pair. For the small one, Init selects the button
 * group and, for the pair, installs the listeners that hide the popup. SetCallback then appends
 * the caller's listeners, so it has to follow Init.
 */
#include "outgame/popup/CommonPopup.h"

#include "outgame/popup/ShowMessagePopup.h"
#include "platform/core/Log.h"
#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Node.h"

namespace Lark {

void CommonPopup::Bind(plat::ui::Fields& f) {
  PopupBase::Bind(f);
  f.Ref("_title", title_);
  f.Ref("_content", content_);
}

void CommonPopup::SetText(const std::string& title, const std::string& content) {
  if (title_) title_->text = title;
  if (content_) content_->text = content;
}

void CommonSPopup::Bind(plat::ui::Fields& f) {
  CommonPopup::Bind(f);
  f.Ref("_closeButtonText", close_button_text_);
  f.Ref("_singleButtonGroup", single_button_group_);
  f.Ref("_twoButtonGroup", two_button_group_);
  f.Ref("_yesButton", yes_button_);
  f.Ref("_noButton", no_button_);
}

void CommonSPopup::Init(const std::string& title, const std::string& content,
                        const std::string& closeButtonText) {
  // Set even when the given text is empty, which blanks the label.
  if (close_button_text_) close_button_text_->text = closeButtonText;
  SetText(title, content);
}

void CommonSPopup::Init(PopButtonType type, const std::string& title, const std::string& content,
                        const std::string& closeButtonText) {
  const bool single = type == PopButtonType::SingleButton;
  if (single_button_group_) single_button_group_->SetActive(single);
  if (two_button_group_) two_button_group_->SetActive(!single);
  if (single) {
    // Calls the three-argument overload, which sets the button's text as well; the pair below has
    // no use for closeButtonText.
    Init(title, content, closeButtonText);
    return;
  }
  for (plat::ui::Button* b : {yes_button_, no_button_}) {
    if (!b) continue;
    // Removes callbacks from an earlier use too, leaving Hide as the first listener of each
    // button.
    b->on_click.RemoveAllListeners();
    b->on_click.AddListener([this] { Hide(); });
  }
  SetText(title, content);
}

void CommonSPopup::SetCallback(Callback closeCallback) {
  // The close button already has the Hide listener that PopupBase::Awake added, so this callback
  // comes second.
  if (close_button_ && closeCallback) close_button_->on_click.AddListener(std::move(closeCallback));
}

CommonSPopup* CommonSPopup::Show(PopButtonType type, const std::string& title,
                                 const std::string& content, const std::string& closeButtonText,
                                 Callback yesCallback, Callback noCallback) {
  return ShowMessagePopup<CommonSPopup>(type, title, content, closeButtonText,
                                        std::move(yesCallback), std::move(noCallback));
}

void CommonSPopup::SetCallback(PopButtonType type, Callback yesCallback, Callback noCallback) {
  if (type == PopButtonType::YesNoButton) {
    if (yes_button_ && yesCallback) yes_button_->on_click.AddListener(std::move(yesCallback));
    if (no_button_ && noCallback) no_button_->on_click.AddListener(std::move(noCallback));
  } else if (close_button_ && yesCallback) {
    close_button_->on_click.AddListener(std::move(yesCallback));
  }
}

}  // namespace Lark
