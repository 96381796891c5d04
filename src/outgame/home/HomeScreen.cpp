#include "outgame/home/HomeScreen.h"

#include "common/Service.h"
#include "data/KTDataManager.h"
#include "game/CharaService.h"
#include "game/PlayerService.h"
#include "game/StoryProgressService.h"
#include "outgame/chara/CharaNameView.h"
#include "outgame/chara/CharaStoryStatus.h"
#include "outgame/chara/HomeCharaSelector.h"
#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"

namespace Lark {

void HomeScreen::Bind(plat::ui::Fields& f) {
  f.Ref("_toStorySelect", _toStorySelect);
  f.Ref("_toMenuButton", _toMenuButton);
  f.Ref("_chipCountText", _chipCountText);
  f.Ref("_selector", _selector);
  f.Ref("_charaName", _charaName);
  f.Ref("_charaStoryStatus", _charaStoryStatus);
}

void HomeScreen::Awake() {
  ScreenBase::Awake();
  if (_toStorySelect)
    _toStorySelect->on_click.AddListener([] { GoToScreen(OutgameScreenDef::StorySelect); });
  if (_toMenuButton)
    _toMenuButton->on_click.AddListener([] { GoToScreen(OutgameScreenDef::Menu); });
}

void HomeScreen::OnPrepareShow() {
  if (_selector) {
    _selector->GetNode().SetActive(false);
    if (auto* chara = Service::Chara()) {
      _selector->Init(chara->CurrentCharaIndex(), [this](int i) { OnCharaChanged(i); });
    }
  }
  RefreshPlayerUI();
}

void HomeScreen::OnShown() {
  if (!_selector) return;
  _selector->GetNode().SetActive(true);
  _selector->FadeIn();
  _selector->PlayDefaultCharaAction();
}

void HomeScreen::OnPrepareHide() {
  if (_selector) _selector->GetNode().SetActive(false);
  (void)KD::M().SavePlayerEntity();  // logged; the next save writes it again
}

void HomeScreen::OnCharaChanged(int newIndex) {
  // Kept in the cached player record; written when the screen is hidden.
  KD::M().PlayerEntity.Value().SelectedCharaIndex = newIndex;
  if (_charaName) _charaName->Apply(newIndex);
  auto* story = Service::StoryProgress();
  if (_charaStoryStatus && story)
    _charaStoryStatus->Apply(newIndex, story->GetClearedChapterId(newIndex));
}

void HomeScreen::RefreshPlayerUI() {
  if (auto* p = Service::Player(); p && _chipCountText)
    _chipCountText->text = std::to_string(p->ChipCount());
  auto* chara = Service::Chara();
  auto* story = Service::StoryProgress();
  if (_charaStoryStatus && chara && story) {
    const int current = chara->CurrentCharaIndex();
    _charaStoryStatus->Apply(current, story->GetClearedChapterId(current));
  }
}

}  // namespace Lark
