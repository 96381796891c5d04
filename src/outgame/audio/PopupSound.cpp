/*
 * Connects three volume sliders and an apply button to one SoundSetting. Dragging a slider writes
 * its field and reports the whole setting at once; the button hides the popup, reads the sliders
 * again and reports once more. Controls missing from the view are skipped, and their volumes keep
 * the value given to Init.
 */
#include "outgame/audio/PopupSound.h"

#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"

namespace Lark {

void PopupSound::Bind(plat::ui::Fields& f) {
  PopupBase::Bind(f);
  f.Ref("_title", title_);
  f.Ref("_applyButton", apply_button_);
  f.Ref("_seSlider", se_slider_);
  f.Ref("_bgmSlider", bgm_slider_);
  f.Ref("_voiceSlider", voice_slider_);
}

void PopupSound::OnCreate() {
  if (title_) title_->text = kTitle;
  // A pointer to member tells the shared listener which volume its slider controls.
  auto wire = [this](plat::ui::Slider* s, float SoundSetting::*slot) {
    if (!s) return;
    s->on_value_changed.AddListener([this, slot](float v) {
      setting_.*slot = v;
      if (OnApply) OnApply(setting_);
    });
  };
  wire(se_slider_, &SoundSetting::SeVolume);
  wire(bgm_slider_, &SoundSetting::BgmVolume);
  wire(voice_slider_, &SoundSetting::VoiceVolume);
  if (apply_button_) apply_button_->on_click.AddListener([this] { Apply(); });
}

void PopupSound::Init(float SeVolume, float BgmVolume, float VoiceVolume) {
  init_se_ = SeVolume;
  init_bgm_ = BgmVolume;
  init_voice_ = VoiceVolume;
  // Each set reports like a drag would (only when the value moves).
  if (se_slider_) se_slider_->SetValue(SeVolume);
  if (bgm_slider_) bgm_slider_->SetValue(BgmVolume);
  if (voice_slider_) voice_slider_->SetValue(VoiceVolume);
  // Assigned last, so the setting equals the arguments whatever the slider listeners wrote, and
  // also covers missing sliders. The order is effects, music, voice.
  setting_ = {SeVolume, BgmVolume, VoiceVolume};
}

void PopupSound::Apply() {
  Hide();
  if (se_slider_) setting_.SeVolume = se_slider_->Value();
  if (bgm_slider_) setting_.BgmVolume = bgm_slider_->Value();
  if (voice_slider_) setting_.VoiceVolume = voice_slider_->Value();
  if (OnApply) OnApply(setting_);
}

}  // namespace Lark
