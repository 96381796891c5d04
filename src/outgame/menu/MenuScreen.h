// The menu: the hub reached from the home screen.
#pragma once

#include "outgame/screen/ScreenBase.h"
#include "platform/ui/Forward.h"

namespace Lark {

class MenuScreen final : public ScreenBase {
 public:
  static constexpr const char* kTypeName = "MenuScreen";
  const char* TypeName() const override { return kTypeName; }
  MenuScreen() : ScreenBase(OutgameScreenDef::Menu) {}

  void Bind(plat::ui::Fields& f) override;
  void Awake() override;

 private:
  plat::ui::Button* _toHomeButton = nullptr;
};

}  // namespace Lark
