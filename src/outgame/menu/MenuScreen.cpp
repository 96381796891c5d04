#include "outgame/menu/MenuScreen.h"

#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"

namespace Lark {

void MenuScreen::Bind(plat::ui::Fields& f) {
  f.Ref("_toHomeButton", _toHomeButton);
}

void MenuScreen::Awake() {
  ScreenBase::Awake();
  auto home = [] { GoToScreen(OutgameScreenDef::Home); };
  if (_toHomeButton) _toHomeButton->on_click.AddListener(home);
  OnPressBackKey = home;
}

}  // namespace Lark
