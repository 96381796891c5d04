// The first screen of the outgame scene: the managed brother, the way to his stories and to the
// menu, the chip count.
#pragma once

#include "outgame/screen/ScreenBase.h"
#include "platform/ui/Forward.h"

namespace Lark {

class HomeScreen final : public ScreenBase {
 public:
  static constexpr const char* kTypeName = "HomeScreen";
  const char* TypeName() const override { return kTypeName; }
  HomeScreen() : ScreenBase(OutgameScreenDef::Home) {}

  void Bind(plat::ui::Fields& f) override;
  void Awake() override;
  void OnPrepareShow() override;

  void RefreshPlayerUI();

 private:
  plat::ui::Button* _toStorySelect = nullptr;
  plat::ui::Button* _toMenuButton = nullptr;
  plat::ui::Text* _chipCountText = nullptr;
};

}  // namespace Lark
