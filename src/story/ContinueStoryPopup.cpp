/*
 * Offers the next scene and reports the reader's answer through one of three callbacks. Init
 * stores the callbacks and chooses which buttons show; the handlers wired in OnCreate look the
 * callbacks up when tapped, so they can be wired before Init has run.
 */
#include "story/ContinueStoryPopup.h"

#include "outgame/storyselect/StarChipCount.h"
#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Node.h"

namespace Lark {

void ContinueStoryPopup::Bind(plat::ui::Fields& f) {
  PopupBase::Bind(f);
  f.Ref("_title", _title);
  f.Ref("_content", _content);
  f.Ref("_yesNoGroup", _yesNoGroup);
  f.Ref("_yesButton", _yesButton);
  f.Ref("_noButton", _noButton);
  f.Ref("_videoButton", _videoButton);
  f.Ref("_chipCount", _chipCount);
}

void ContinueStoryPopup::OnCreate() {
  // The close button answers no; the base's own hide is left to the answer.
  if (close_button_) {
    close_button_->on_click.RemoveAllListeners();
    close_button_->on_click.AddListener([this] { Answer(no_); });
  }
  // A short offer's yes pays nothing and keeps the popup open for the other answers.
  if (_yesButton) {
    _yesButton->on_click.AddListener([this] {
      if (!short_) Answer(yes_);
    });
  }
  if (_noButton) _noButton->on_click.AddListener([this] { Answer(no_); });
  if (_videoButton) _videoButton->on_click.AddListener([this] { Answer(video_); });
}

void ContinueStoryPopup::Init(const ChipConsumption& consumption, bool opened, Callback yesCB,
                              Callback noCB, Callback adMovieCallback) {
  yes_ = std::move(yesCB);
  no_ = std::move(noCB);
  video_ = std::move(adMovieCallback);
  // With After at -2 an unopened scene is short of chips; at 0 the chips are just enough. An
  // opened scene costs nothing and is never short.
  const bool short_of_chips = !opened && consumption.After < 0;
  short_ = short_of_chips;
  if (_title) _title->text = Title;
  if (_content) _content->text = std::string(Question) + (opened ? "" : "\n\n");
  // A short offer swaps the yes/no group for the close button, which answers no, so there is still
  // a way out.
  if (_yesNoGroup) _yesNoGroup->SetActive(!short_of_chips);
  if (close_button_) close_button_->GetNode().SetActive(short_of_chips);
  if (_chipCount) {
    _chipCount->GetNode().SetActive(!opened);
    _chipCount->Apply(consumption.Before, consumption.After);
  }
  if (_videoButton) _videoButton->GetNode().SetActive(!opened && video_ != nullptr);
}

// Does not hide the popup itself; that is left to the callbacks. The first tap is used up even if
// its callback is empty, and OnPrepareShow allows a new answer at the next showing.
void ContinueStoryPopup::Answer(const Callback& cb) {
  if (answered_ || IsClosing()) return;
  answered_ = true;
  if (cb) cb();
}

}  // namespace Lark
