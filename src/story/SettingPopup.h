// The story's settings: message speed and the three volumes. Part of the story scene, shown and
// hidden rather than created; the story's interface stores what it reports through OnApply.
#pragma once

#include <array>
#include <functional>

#include "outgame/popup/PopupBase.h"
#include "platform/ui/Behaviour.h"
#include "platform/ui/Forward.h"

namespace plat::vn {
class ScenarioEngine;
}

namespace Lark {

struct StorySetting {
  float SeVolume = 0.5f;
  float BgmVolume = 0.5f;
  float VoiceVolume = 0.5f;
  int TextSpeedIndex = 2;  // 0..4
  bool operator==(const StorySetting&) const = default;
};

// Plus and minus step an index 0..4 that a display slider shows.
class StorySpeedSlider final : public plat::ui::Behaviour {
 public:
  static constexpr const char* kTypeName = "StorySpeedSlider";
  static constexpr int MaxIndex = 4;
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;
  void Awake() override;

  int CurrentIndex = 0;
  std::function<void(int)> OnIndexChanged;
  // Brought into 0..4; the display shows index × 0.25.
  void SetIndex(int index);

 private:
  plat::ui::Button* _plusButton = nullptr;
  plat::ui::Button* _minusButton = nullptr;
  plat::ui::Slider* _slider = nullptr;
};

class SettingPopup final : public PopupBase {
 public:
  static constexpr const char* kTypeName = "SettingPopup";
  enum class SLIDER_INPUT : int { SE = 0, BGM = 1, VOICE = 2 };
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;
  void OnCreate() override;

  // Called with the current settings whenever something is to be applied.
  std::function<void(const StorySetting&)> OnApply;
  // The engine whose sound the sliders' volumes go to.
  void SetEngine(plat::vn::ScenarioEngine* engine) { engine_ = engine; }
  // Puts the controls at these values and remembers them as the opening values.
  void Init(const StorySetting& setting);
  // The three sliders and the speed control as they are now.
  StorySetting Current() const;
  StorySetting Opening() const;
  int InputCount(SLIDER_INPUT slider) const { return counts_[static_cast<size_t>(slider)]; }

 private:
  plat::ui::Slider* SliderOf(SLIDER_INPUT s) const;
  void OnSliderChanged(SLIDER_INPUT s);
  void ApplySlider(SLIDER_INPUT s);
  void Apply();

  plat::ui::Button* _applyButton = nullptr;
  plat::ui::Slider* _seSlider = nullptr;
  plat::ui::Slider* _bgmSlider = nullptr;
  plat::ui::Slider* _voiceSlider = nullptr;
  StorySpeedSlider* _speedSlider = nullptr;
  int _sliderInputThreshold = 10;
  float _initSeVolume = 0.5f;
  float _initBgmVolume = 0.5f;
  float _initVoiceVolume = 0.5f;
  int _initTextSpeed = 2;
  std::array<int, 3> counts_ = {0, 0, 0};
  plat::vn::ScenarioEngine* engine_ = nullptr;
};

}  // namespace Lark
