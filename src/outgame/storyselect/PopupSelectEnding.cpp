/*
 * Lets the player choose between the two endings on two pages that share the same text fields and
 * picture. The arrows and Init go through ShowPage, which refills everything for one ending and
 * asks the progress service whether it may be confirmed. Init has to give the brother first, since
 * points, synopsis and still are looked up by him. Confirm has the service store the shown page's
 * ending, then tells the opener and closes.
 */
#include "outgame/storyselect/PopupSelectEnding.h"

#include "common/Service.h"
#include "data/MasterEntities.h"
#include "delivery/KTResourceCommon.h"
#include "game/CharaService.h"
#include "game/StoryProgressService.h"
#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Node.h"

namespace Lark {

void PopupSelectEnding::Bind(plat::ui::Fields& f) {
  PopupBase::Bind(f);
  f.Ref("_title", _title);
  f.Ref("_summary", _summary);
  f.Ref("_point", _point);
  f.Ref("_pointLabel", _pointLabel);
  f.Ref("_caution", _caution);
  f.Ref("_still", _still);
  f.Ref("_leftArrow", _leftArrow);
  f.Ref("_rightArrow", _rightArrow);
  f.Ref("_confirmButton", _confirmButton);
  f.Ref("_neetParts", _neetParts);
  f.Ref("_starParts", _starParts);
}

void PopupSelectEnding::OnCreate() {
  DisableCancel();
  if (_leftArrow) _leftArrow->on_click.AddListener([this] { ShowPage(Ending::Neet); });
  if (_rightArrow) _rightArrow->on_click.AddListener([this] { ShowPage(Ending::Star); });
  if (_confirmButton) _confirmButton->on_click.AddListener([this] { Confirm(); });
}

void PopupSelectEnding::Init(int charaId) {
  chara_id_ = charaId;
  ShowPage(Ending::Neet);
}

void PopupSelectEnding::ShowPage(Ending page) {
  page_ = page;
  const bool neet = page == Ending::Neet;
  auto* story = Service::StoryProgress();
  // The arrow to the page already shown is hidden: Neet is on the left, Star on the right.
  if (_leftArrow) _leftArrow->GetNode().SetActive(!neet);
  if (_rightArrow) _rightArrow->GetNode().SetActive(neet);
  if (_neetParts) _neetParts->SetActive(neet);
  if (_starParts) _starParts->SetActive(!neet);
  if (_title) _title->text = neet ? "ニートED" : "スターED";
  if (_pointLabel) _pointLabel->text = neet ? "ニート性" : "スター性";
  // The threshold the test below uses ("ending_playable_point", read once at start-up).
  const int required = story ? story->EndingPlayablePoint : 0;
  if (_caution)
    _caution->text =
        std::string(neet ? "※ニート性" : "※スター性") + std::to_string(required) + "以上で読めます";
  // The texts above depend on the page and the threshold alone; everything below needs the
  // service.
  if (!story) return;
  const SummaryType type = neet ? SummaryType::Neet : SummaryType::Star;
  // Ending synopses are looked up with chapter 0. When there is none, the text already shown
  // stays.
  if (const auto* summary = story->GetStorySummary(chara_id_, type, 0); summary && _summary)
    _summary->text = summary->Text;
  if (_point)
    _point->text =
        std::to_string(story->GetTotalPoints(chara_id_, neet ? PointType::Neet : PointType::Star));
  if (_confirmButton)
    _confirmButton->interactable =
        neet ? story->CanShowNeet(chara_id_) : story->CanShowStar(chara_id_);
  if (_still) {
    // The still's own height is taken once, before a shift is added. With a height of 100 and
    // shifts of 20 and -10, the pages stand at 120 and 90; measured again on each page, the second
    // would start from 120 and end at 110.
    if (!still_y_taken_) {
      still_y_ = _still->GetNode().Transform().position.y;
      still_y_taken_ = true;
    }
    const auto* chara = Service::Chara();
    const std::string path = chara ? chara->ConvertStillPath(chara_id_, page) : "";
    _still->sprite =
        !path.empty() && KTResourceCommon::LoadSprite(path, AssetLoadType::DL) ? path : "";
    const auto* entity = chara ? chara->GetCharacterEntity(chara_id_) : nullptr;
    // The shift comes from the brother's own data, one value per ending; without that data the
    // still keeps its own height.
    const float shift = entity ? (neet ? entity->NeetEDImgY : entity->StarEDImgY) : 0;
    _still->GetNode().Transform().position.y = still_y_ + shift;
  }
}

void PopupSelectEnding::Confirm() {
  if (confirmed_ || IsClosing()) return;
  auto* story = Service::StoryProgress();
  // When the service refuses the choice, the popup closes without calling OnChosen, so the select
  // screen does not reload for an ending that was not stored.
  if (!story || !story->ChooseEnding(chara_id_, page_)) {
    Hide();
    return;
  }
  // Set before the callback, so that another tap from here on finds the choice already made.
  confirmed_ = true;
  if (OnChosen) OnChosen(page_);
  Hide();
}

}  // namespace Lark
