#include "outgame/home/HomeScreen.h"

#include "common/Service.h"
#include "game/PlayerService.h"
#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"

namespace Lark {

void HomeScreen::Bind(plat::ui::Fields& f) {
  f.Ref("_toStorySelect", _toStorySelect);
  f.Ref("_toMenuButton", _toMenuButton);
  f.Ref("_chipCountText", _chipCountText);
}

void HomeScreen::Awake() {
  ScreenBase::Awake();
  if (_toStorySelect)
    _toStorySelect->on_click.AddListener([] { GoToScreen(OutgameScreenDef::StorySelect); });
  if (_toMenuButton)
    _toMenuButton->on_click.AddListener([] { GoToScreen(OutgameScreenDef::Menu); });
}

void HomeScreen::OnPrepareShow() {
  RefreshPlayerUI();
}

void HomeScreen::RefreshPlayerUI() {
  if (auto* p = Service::Player(); p && _chipCountText)
    _chipCountText->text = std::to_string(p->ChipCount());
}

}  // namespace Lark
