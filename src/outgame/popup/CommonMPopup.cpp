/*
 * Fills one popup view in either of two shapes, a single button or a yes/no pair. Init picks the
 * shape and gives the pair its closing listeners, then SetCallback adds the caller's listeners
 * behind them. ShowChipCount is a separate step after Init, because Init hides the chip display.
 */
#include "outgame/popup/CommonMPopup.h"

#include "outgame/popup/ShowMessagePopup.h"
#include "outgame/storyselect/StarChipCount.h"
#include "platform/core/Log.h"
#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Node.h"

namespace Lark {

void CommonMPopup::Bind(plat::ui::Fields& f) {
  PopupBase::Bind(f);
  f.Ref("_title", _title);
  f.Ref("_content", _content);
  f.Ref("_closeButtonText", _closeButtonText);
  f.Ref("_singleButtonGroup", _singleButtonGroup);
  f.Ref("_twoButtonGroup", _twoButtonGroup);
  f.Ref("_yesButton", _yesButton);
  f.Ref("_noButton", _noButton);
  f.Ref("_chipCount", _chipCount);
}

void CommonMPopup::Init(PopButtonType type, const std::string& title, const std::string& content,
                        const std::string& closeButtonText) {
  if (_title) _title->text = title;
  if (_content) _content->text = content;
  const bool single = type == PopButtonType::SingleButton;
  if (_singleButtonGroup) _singleButtonGroup->SetActive(single);
  if (_twoButtonGroup) _twoButtonGroup->SetActive(!single);
  if (!single) {
    for (plat::ui::Button* b : {_yesButton, _noButton}) {
      if (!b) continue;
      // Clearing first keeps a repeated Init from stacking listeners, but it also drops callbacks
      // set earlier, so SetCallback has to come after Init.
      b->on_click.RemoveAllListeners();
      b->on_click.AddListener([this] { Hide(); });
    }
    // With the pair shown, the back key has to press the no button, so that it closes the popup
    // and runs noCallback just as a tap would.
    CancelButton = _noButton;
    SetCancelType(PopupCancelType::Custom);
  }
  if (_chipCount) _chipCount->GetNode().SetActive(false);
  if (_closeButtonText && !closeButtonText.empty()) _closeButtonText->text = closeButtonText;
}

void CommonMPopup::SetCallback(PopButtonType type, Callback yesCallback, Callback noCallback) {
  if (type == PopButtonType::YesNoButton) {
    if (_yesButton && yesCallback) _yesButton->on_click.AddListener(std::move(yesCallback));
    if (_noButton && noCallback) _noButton->on_click.AddListener(std::move(noCallback));
  } else if (close_button_ && yesCallback) {
    close_button_->on_click.AddListener(std::move(yesCallback));
  }
}

void CommonMPopup::ShowChipCount(int before, int after) {
  if (!_chipCount) return;
  _chipCount->GetNode().SetActive(true);
  _chipCount->Apply(before, after);
  // The shift is relative, so shifted_ lets it happen once: a text at y 100 goes to 70 and stays
  // there when the counts are shown again.
  if (_content && !shifted_) {
    shifted_ = true;
    _content->GetNode().Transform().position.y -= ChipCountShift;
  }
}

CommonMPopup* CommonMPopup::Show(PopButtonType type, const std::string& title,
                                 const std::string& content, const std::string& closeButtonText,
                                 Callback yesCallback, Callback noCallback) {
  return ShowMessagePopup<CommonMPopup>(type, title, content, closeButtonText,
                                        std::move(yesCallback), std::move(noCallback));
}

}  // namespace Lark
