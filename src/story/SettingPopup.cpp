/*
 * Turns slider and button input into a StorySetting. Init places the controls and stores the
 * opening values; later a drag, a release or the apply button reads the controls back through
 * Current, sends volumes to the engine and reports the full setting through OnApply. A release
 * applies one volume at once, a drag only after enough changes, and the apply button sends all
 * three and closes the popup.
 */
#include "story/SettingPopup.h"

#include <algorithm>

#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"
#include "platform/vn/ScenarioEngine.h"

namespace Lark {

void StorySpeedSlider::Bind(plat::ui::Fields& f) {
  f.Ref("_plusButton", _plusButton);
  f.Ref("_minusButton", _minusButton);
  f.Ref("_slider", _slider);
}

void StorySpeedSlider::Awake() {
  if (_plusButton) _plusButton->on_click.AddListener([this] { SetIndex(CurrentIndex + 1); });
  if (_minusButton) _minusButton->on_click.AddListener([this] { SetIndex(CurrentIndex - 1); });
}

// Steps out of range are clamped: minus at 0 stays at 0 and plus at 4 stays at 4, and
// OnIndexChanged still runs then. Index 3 shows as 0.75.
void StorySpeedSlider::SetIndex(int index) {
  CurrentIndex = std::clamp(index, 0, MaxIndex);
  if (_slider) _slider->SetValue(static_cast<float>(CurrentIndex) * 0.25f, false);
  if (OnIndexChanged) OnIndexChanged(CurrentIndex);
}

void SettingPopup::Bind(plat::ui::Fields& f) {
  PopupBase::Bind(f);
  f.Ref("_applyButton", _applyButton);
  f.Ref("_seSlider", _seSlider);
  f.Ref("_bgmSlider", _bgmSlider);
  f.Ref("_voiceSlider", _voiceSlider);
  f.Ref("_speedSlider", _speedSlider);
  f.Value("_sliderInputThreshold", _sliderInputThreshold);
}

plat::ui::Slider* SettingPopup::SliderOf(SLIDER_INPUT s) const {
  switch (s) {
    case SLIDER_INPUT::SE:
      return _seSlider;
    case SLIDER_INPUT::BGM:
      return _bgmSlider;
    case SLIDER_INPUT::VOICE:
      return _voiceSlider;
  }
  return nullptr;
}

void SettingPopup::OnCreate() {
  for (auto s : {SLIDER_INPUT::SE, SLIDER_INPUT::BGM, SLIDER_INPUT::VOICE}) {
    auto* slider = SliderOf(s);
    if (!slider) continue;
    slider->on_value_changed.AddListener([this, s](float) { OnSliderChanged(s); });
    // Letting go applies at once, without counting.
    slider->on_pointer_up.AddListener([this, s](float) { ApplySlider(s); });
  }
  if (_applyButton) _applyButton->on_click.AddListener([this] { Apply(); });
}

void SettingPopup::Init(const StorySetting& setting) {
  // Counting restarts, so changes left over from an earlier opening do not bring the first apply
  // forward.
  counts_ = {0, 0, 0};
  _initSeVolume = setting.SeVolume;
  _initBgmVolume = setting.BgmVolume;
  _initVoiceVolume = setting.VoiceVolume;
  _initTextSpeed = setting.TextSpeedIndex;
  if (_seSlider) _seSlider->SetValue(setting.SeVolume, false);
  if (_bgmSlider) _bgmSlider->SetValue(setting.BgmVolume, false);
  if (_voiceSlider) _voiceSlider->SetValue(setting.VoiceVolume, false);
  if (_speedSlider) _speedSlider->SetIndex(setting.TextSpeedIndex);
}

StorySetting SettingPopup::Current() const {
  // Starts from the opening values, so a control that is not bound reports what Init was given.
  StorySetting s = Opening();
  if (_seSlider) s.SeVolume = _seSlider->Value();
  if (_bgmSlider) s.BgmVolume = _bgmSlider->Value();
  if (_voiceSlider) s.VoiceVolume = _voiceSlider->Value();
  if (_speedSlider) s.TextSpeedIndex = _speedSlider->CurrentIndex;
  return s;
}

StorySetting SettingPopup::Opening() const {
  return {_initSeVolume, _initBgmVolume, _initVoiceVolume, _initTextSpeed};
}

// A drag sends many small changes: the volume follows the finger every few of them, so the
// player hears it while sliding without a save on every step.
void SettingPopup::OnSliderChanged(SLIDER_INPUT s) {
  int& count = counts_[static_cast<size_t>(s)];
  // With the default threshold of 10, ten changes are only counted; the eleventh applies and sets
  // the count back to 0.
  if (++count <= _sliderInputThreshold) return;
  count = 0;
  ApplySlider(s);
}

void SettingPopup::ApplySlider(SLIDER_INPUT s) {
  const StorySetting now = Current();
  if (engine_) {
    switch (s) {
      case SLIDER_INPUT::SE:
        engine_->SetSeVolume(now.SeVolume);
        break;
      case SLIDER_INPUT::BGM:
        engine_->SetBgmVolume(now.BgmVolume);
        break;
      case SLIDER_INPUT::VOICE:
        engine_->SetVoiceVolume(now.VoiceVolume);
        break;
    }
  }
  // Goes out without an engine too, and carries the speed index and the other volumes along with
  // the one that moved.
  if (OnApply) OnApply(now);
}

void SettingPopup::Apply() {
  const StorySetting now = Current();
  Hide();
  if (engine_) {
    engine_->SetSeVolume(now.SeVolume);
    engine_->SetBgmVolume(now.BgmVolume);
    engine_->SetVoiceVolume(now.VoiceVolume);
  }
  if (OnApply) OnApply(now);
}

}  // namespace Lark
