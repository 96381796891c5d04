// The volume popup of the menu: three sliders; every change and the apply button report the
// three volumes through OnApply.
#pragma once

#include <functional>

#include "outgame/audio/SoundSetting.h"
#include "outgame/popup/PopupBase.h"
#include "platform/ui/Forward.h"

namespace Lark {

// Keeps two sets of volumes: those passed to Init, which stay fixed until the next Init, and the
// current ones, which follow the sliders.
class PopupSound final : public PopupBase {
 public:
  static constexpr const char* kTypeName = "PopupSound";
  static constexpr const char* kTitle = "サウンド";
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;
  void OnCreate() override;

  // May be left empty, in which case changes are only stored. It receives a reference to the
  // popup's own setting, so a receiver that needs the values later should copy them.
  std::function<void(const SoundSetting&)> OnApply;
  void Init(float SeVolume, float BgmVolume, float VoiceVolume);
  const SoundSetting& Setting() const { return setting_; }
  // Built by position, so the order must match the fields of SoundSetting.
  SoundSetting InitialSetting() const { return {init_se_, init_bgm_, init_voice_}; }

 private:
  void Changed();
  void Apply();

  plat::ui::Text* title_ = nullptr;
  plat::ui::Button* apply_button_ = nullptr;
  plat::ui::Slider* se_slider_ = nullptr;
  plat::ui::Slider* bgm_slider_ = nullptr;
  plat::ui::Slider* voice_slider_ = nullptr;
  float init_se_ = SoundSetting::kDefaultVolume;
  float init_bgm_ = SoundSetting::kDefaultVolume;
  float init_voice_ = SoundSetting::kDefaultVolume;
  SoundSetting setting_;
};

}  // namespace Lark
