/*
 * Fills the review popup's text and opens the review page on yes, both looked up through GetWord
 * with an empty fallback.
 */
#include "outgame/info/PopupSReview.h"

#include "app/KTGameManager.h"
#include "common/KTUtil.h"
#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"

namespace Lark {

void PopupSReview::Bind(plat::ui::Fields& f) {
  PopupBase::Bind(f);
  f.Ref("_reviewText", _reviewText);
  f.Ref("_yesButton", _yesButton);
}

void PopupSReview::OnCreate() {
  if (!_yesButton) return;
  _yesButton->on_click.AddListener([this] {
    // Ignores taps during closing, so a quick second tap does not open the page again.
    if (IsClosing()) return;
    KTUtil::OpenExternalUrl(KM::I().GetWord("review_url_android", ""));
    Hide();
  });
}

void PopupSReview::Init() {
  if (_reviewText) _reviewText->text = KM::I().GetWord("review_popup_text", "");
}

}  // namespace Lark
