// The menu, reached from the home screen: collection, name change, sound and notification
// settings, the policy page, data transfer, help, inquiry, announcements and the licence
// credits. Its back key goes home.
#pragma once

#include <string>

#include "outgame/screen/ScreenBase.h"
#include "platform/core/RoutineRunner.h"
#include "platform/ui/Forward.h"
#include "platform/ui/Geometry.h"

namespace plat::ui {
class LinkText;
}

namespace Lark {

class MenuScreen final : public ScreenBase {
 public:
  static constexpr const char* kTypeName = "MenuScreen";
  static constexpr double kFullScreenAdDelay = 1;
  const char* TypeName() const override { return kTypeName; }
  MenuScreen() : ScreenBase(OutgameScreenDef::Menu) {}

  void Bind(plat::ui::Fields& f) override;
  void Awake() override;
  void OnPrepareShow() override;
  void OnShown() override;
  void OnPrepareHide() override;

  // Whether the delayed full-screen advert request is still to come.
  bool ShowSequenceRunning() const { return show_sequence_ != 0; }

 private:
  void OnChangeName();
  void OnSound();
  void OnNoti();
  void OnBackup();
  void MakeLicenseLinks();
  plat::Routine ShowSequence();

  plat::ui::Button* _toHomeButton = nullptr;
  plat::ui::Button* _toCollectButton = nullptr;
  plat::ui::Button* _changeNameButton = nullptr;
  plat::ui::Button* _soundButton = nullptr;
  plat::ui::Button* _notiButton = nullptr;
  plat::ui::Button* _policyButton = nullptr;
  plat::ui::Button* _backupButton = nullptr;
  plat::ui::Button* _helpButton = nullptr;
  plat::ui::Button* _inquiryButton = nullptr;
  plat::ui::Button* _announceButton = nullptr;
  plat::ui::CanvasGroup* _announceNotify = nullptr;
  plat::ui::LinkText* _licenseText = nullptr;
  std::string license_color_ = "#EE7E6A";
  plat::RoutineRunner::Id show_sequence_ = 0;
};

}  // namespace Lark
