/*
 * Shows one brother at a time, with picture, name and introduction, and stores the one the player
 * confirms. Init picks the button layout and starts from the brother stored in the player's data;
 * the arrows go through Step, which also sets whether the shown brother can be confirmed. index_
 * is the shared state: ShowChara sets it, and Confirm writes it to the player's data before it
 * calls the opener and closes.
 */
#include "outgame/storyselect/PopupSelectChara.h"

#include "common/Service.h"
#include "data/KTDataManager.h"
#include "delivery/KTResourceCommon.h"
#include "delivery/ResourceData.h"
#include "game/BrotherDefExt.h"
#include "game/CharaService.h"
#include "game/StoryProgressService.h"
#include "outgame/storyselect/StoryTexts.h"
#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Node.h"

namespace Lark {

namespace {

// Sets a confirm button's three signs together: whether it takes taps, its label and its opacity.
// The canvas group is added when the button has none, so that the whole button fades and not just
// its image.
void SetConfirmButton(plat::ui::Button* b, bool open) {
  if (!b) return;
  b->interactable = open;
  plat::ui::Node& n = b->GetNode();
  if (auto* label = n.FindDeep("label"); label && label->Get<plat::ui::Text>()) {
    label->Get<plat::ui::Text>()->text = open ? "決定" : "準備中";
  }
  auto* group = n.Get<plat::ui::CanvasGroup>();
  if (!group) group = &n.Add<plat::ui::CanvasGroup>();
  group->alpha = open ? 1.0f : 0.5f;
}

}  // namespace

std::string PopupSelectChara::PicturePath(int charaIndex) {
  return ResourceData::Image::Common + "resume_" + StoryTexts::TwoDigits(charaIndex);
}

void PopupSelectChara::Bind(plat::ui::Fields& f) {
  PopupBase::Bind(f);
  f.Ref("_title", _title);
  f.Ref("_charaImage", _charaImage);
  f.Ref("_charaName", _charaName);
  f.Ref("_description", _description);
  f.Ref("_leftArrow", _leftArrow);
  f.Ref("_rightArrow", _rightArrow);
  f.Ref("_singleButtonGroup", _singleButtonGroup);
  f.Ref("_twoButtonGroup", _twoButtonGroup);
  f.Ref("_singleButton", _singleButton);
  f.Ref("_yesButton", _yesButton);
  f.Ref("_noButton", _noButton);
}

void PopupSelectChara::OnCreate() {
  if (_leftArrow) _leftArrow->on_click.AddListener([this] { Step(-1); });
  if (_rightArrow) _rightArrow->on_click.AddListener([this] { Step(+1); });
  if (_noButton) _noButton->on_click.AddListener([this] { Hide(); });
}

void PopupSelectChara::Init(bool isSingle) {
  index_ = CharaService::ValidateIndex(KD::M().PlayerEntity.Peek().SelectedCharaIndex);
  if (_title) _title->text = Title;
  for (auto* b : {_singleButton, _yesButton}) {
    if (!b) continue;
    // Both layouts confirm through the same method. The old listeners go first, or a second Init
    // would make one tap call Confirm twice.
    b->on_click.RemoveAllListeners();
    b->on_click.AddListener([this] { Confirm(); });
  }
  if (_singleButtonGroup) _singleButtonGroup->SetActive(isSingle);
  if (_twoButtonGroup) _twoButtonGroup->SetActive(!isSingle);
  // The two-button layout has no close button of the base: the back key presses its cancel.
  CancelButton = _noButton;
  SetCancelType(isSingle ? PopupCancelType::None : PopupCancelType::Custom);
  ShowChara(index_);
}

void PopupSelectChara::ShowChara(int index) {
  index_ = index;
  if (_charaImage) {
    // The path reaches the image after a successful load; when the load fails, the previous
    // brother's path is not kept.
    const std::string path = PicturePath(index);
    _charaImage->sprite =
        KTResourceCommon::LoadSprite(path, AssetLoadType::BuiltInEncrypt) ? path : "";
  }
  if (_charaName) {
    _charaName->text = std::string(BrotherDefExt::FullName(static_cast<BrotherDef>(index)));
  }
  const auto* chara = Service::Chara();
  const auto* entity = chara ? chara->GetCharacterEntity(index) : nullptr;
  if (_description) _description->text = entity ? entity->Intro : "";
}

void PopupSelectChara::Step(int delta) {
  // ShowChara comes first because it stores the new index_, which the test below reads.
  // ValidateIndex takes the index one step past either end.
  ShowChara(CharaService::ValidateIndex(index_ + delta));
  const auto* story = Service::StoryProgress();
  // Without the progress service the brother counts as not open, and both buttons are disabled.
  const bool open = story && story->IsOpenedStory(index_, 1);
  SetConfirmButton(_singleButton, open);
  SetConfirmButton(_yesButton, open);
}

void PopupSelectChara::Confirm() {
  // Two quick taps, or one during the closing, confirm once.
  if (confirmed_ || IsClosing()) return;
  confirmed_ = true;
  // Saved with the next save of the player's data.
  KD::M().PlayerEntity.Value().SelectedCharaIndex = index_;
  // The brother is already stored here, since the opener may save the player's data in this call.
  // Hide comes after it, so the opener can tell a confirmed close from a cancelled one.
  if (OnTapYesCB) OnTapYesCB(*this);
  for (auto* b : {_singleButton, _yesButton}) {
    if (b) b->on_click.RemoveAllListeners();
  }
  Hide();
}

}  // namespace Lark
