// The three channel volumes, 0..1, as the player saved them.
#pragma once

namespace Lark {

struct SoundSetting {
  static constexpr float kDefaultVolume = 0.5f;
  float SeVolume = kDefaultVolume;
  float BgmVolume = kDefaultVolume;
  float VoiceVolume = kDefaultVolume;
  bool operator==(const SoundSetting&) const = default;
};

}  // namespace Lark
