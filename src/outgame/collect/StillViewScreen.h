// A still full-screen. A touch brings its controls back, which then fade again; the save button
// shares the still through the device's share sheet and shows the saved notice when the sheet
// closes, whatever the player did there.
#pragma once

#include <string>

#include "outgame/screen/ScreenBase.h"
#include "platform/ui/Forward.h"

namespace Lark {

class BaseAnimator;

class StillViewScreen final : public ScreenBase {
 public:
  static constexpr const char* kTypeName = "StillViewScreen";
  static constexpr const char* kFadeState = "StillVIewFadeing";
  static constexpr const char* kAlertState = "SerifOff";
  const char* TypeName() const override { return kTypeName; }
  StillViewScreen() : ScreenBase(OutgameScreenDef::StillView) {}

  // The still to show; set by the tapped entry, cleared when the viewer is left.
  static std::string& SelectedTexturePath();

  void Bind(plat::ui::Fields& f) override;
  void Awake() override;
  void OnDisable() override;
  void Update() override;
  void OnPrepareShow() override;
  void OnShown() override;
  void OnHidden() override;

  // Save and share.
  void OnSave();
  // The share sheet closed.
  void SaveCallback(bool completed);
  bool Sharing() const { return sharing_; }
  const std::string& Shown() const { return shown_; }

  plat::ui::Image* BG = nullptr;
  plat::ui::Button* BackButton = nullptr;
  plat::ui::Button* DLButton = nullptr;
  plat::ui::Animator* FadeAnimator = nullptr;
  plat::ui::Animator* AlertAnimator = nullptr;

 private:
  std::string shown_;
  bool sharing_ = false;
};

}  // namespace Lark
