/*
 * Fills the two chip popups and passes the player's answer on. The owner calls a popup's Init with
 * the chip consumption and a callback; the base Init sets the shared texts and clears the answer
 * flag, then the popup adds its own parts. A tap on the popup's button goes through AnswerOnce,
 * which closes the popup and runs the stored callback.
 */
#include "outgame/storyselect/UseChipPopup.h"

#include "common/Service.h"
#include "game/StoryProgressService.h"
#include "game/TutorialService.h"
#include "outgame/ads/OutgameAds.h"
#include "outgame/storyselect/StarChipCount.h"
#include "outgame/storyselect/StoryTexts.h"
#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Node.h"

namespace Lark {

void UseChipPopupBase::Bind(plat::ui::Fields& f) {
  PopupBase::Bind(f);
  f.Ref("_title", _title);
  f.Ref("_question", _question);
  f.Ref("_chipCount", _chipCount);
}

std::string UseChipPopupBase::Question(int chapter, int scene) {
  const std::string s = std::to_string(scene);
  // The endings need a pattern of their own, since they are asked for by name and not by chapter
  // number.
  if (StoryProgressService::GetChapterType(chapter) == ChapterType::Normal)
    return StoryTexts::Format(ConfirmTemplate, {std::to_string(chapter), s});
  return StoryTexts::Format(ConfirmEDTemplate, {StoryTexts::EndingName(chapter), s});
}

void UseChipPopupBase::Init(const ChipConsumption& consumption) {
  consumption_ = consumption;
  // Cleared on each Init, so a popup that is filled again can be answered again.
  answered_ = false;
  if (_title) _title->text = Title;
  if (_question) _question->text = Question(consumption.Chapter, consumption.Scene);
  if (_chipCount) _chipCount->Apply(consumption.Before, consumption.After);
}

void UseChipPopupBase::AnswerOnce(const Callback& cb) {
  if (answered_ || IsClosing()) return;
  // Set before Hide and the callback, so that a tap arriving while either runs is already refused.
  answered_ = true;
  Hide();
  if (cb) cb();
}

void UseChipNormalPopup::Bind(plat::ui::Fields& f) {
  UseChipPopupBase::Bind(f);
  f.Ref("_useText", _useText);
  f.Ref("_yesButton", _yesButton);
  f.Ref("_tutorialArrow", _tutorialArrow);
}

void UseChipNormalPopup::OnCreate() {
  // The listener reads on_yes_ at the time of the tap, so it can be added before Init has stored a
  // callback.
  if (_yesButton) _yesButton->on_click.AddListener([this] { AnswerOnce(on_yes_); });
}

void UseChipNormalPopup::Init(const ChipConsumption& consumption, Callback onClickYes) {
  UseChipPopupBase::Init(consumption);
  on_yes_ = std::move(onClickYes);
  if (_useText)
    _useText->text =
        StoryTexts::Format(UseStarChipTemplate, {std::to_string(consumption.UseCount)});
  const auto* tutorial = Service::Tutorial();
  // Without a tutorial service the popup behaves as it does after the tutorial.
  const bool in_tutorial = tutorial && !tutorial->IsFinishTutorial();
  if (_tutorialArrow) _tutorialArrow->SetActive(in_tutorial);
  // The player must open the scene: neither the close button nor the back key leaves.
  if (close_button_) close_button_->interactable = !in_tutorial;
  if (in_tutorial) DisableCancel();
}

void UseChipShortPopup::Bind(plat::ui::Fields& f) {
  UseChipPopupBase::Bind(f);
  f.Ref("_shortText", _shortText);
  f.Ref("_videoButton", _videoButton);
  f.Ref("_noVideoText", _noVideoText);
}

void UseChipShortPopup::OnCreate() {
  if (_videoButton) _videoButton->on_click.AddListener([this] { AnswerOnce(on_video_); });
}

void UseChipShortPopup::Init(const ChipConsumption& consumption, Callback onVideo) {
  UseChipPopupBase::Init(consumption);
  on_video_ = std::move(onVideo);
  if (_shortText) _shortText->text = ShortText;
  // Asked once per Init: the choice does not change while the popup is open. Without a callback
  // the button stays hidden even if a video is ready.
  const bool video = on_video_ && OutgameAds::CanShowVideoAd();
  if (_videoButton) _videoButton->GetNode().SetActive(video);
  if (_noVideoText) _noVideoText->GetNode().SetActive(!video);
}

}  // namespace Lark
