// Defaults and limits of the player's settings.
#pragma once

namespace Lark::GlobalParam {

struct Default {
  static constexpr int TextSpeed = 2;
  static constexpr float SEVolume = 0.5f;
  static constexpr float BGMVolume = 0.5f;
  static constexpr float VoiceVolume = 0.5f;
};

struct Limit {
  static constexpr int TextSpeedLimit = 5;
};

}  // namespace Lark::GlobalParam
