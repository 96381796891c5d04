// The names behind a motion: a character key ("ren", "hana") gives the character's asset ID,
// and a layer name with a motion name gives the animation (or skin) to play, the same for the
// story's motions and the home screen's reactions.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "game/StoryDefs.h"
#include "outgame/chara/SkeletonAnimData.h"

namespace Lark {

// "ren", "ren_2", "Renmaru", "chara01" -> "chara01"; "hana" -> "charaSub_01"; an unknown key
// gives the eldest brother's ID.
std::string ConvertCharaNameToId(std::string_view key);
// The same, but none for a key the game does not know (for tools that tell the writer).
std::optional<std::string> KnownCharaAssetId(std::string_view key);
// "All", "Eye", "Mouth", "Pose", "Sweat", "Skin"; anything else is Undefined.
AnimLayer ToAnimLayer(std::string_view layerName);

struct MotionAction {
  enum class Kind { Nothing, Animation, Skin };
  Kind kind = Kind::Nothing;
  AnimLayer layer = AnimLayer::Undefined;
  SkeletonAnimData data;  // Animation
  std::string skin;       // Skin
};

// What `motion` on `layer` plays for the character `key`: "chara01_eye_2" (EyeLoop) for Eye
// and "2", "chara01_sweatOff" for Sweat and "0", the skin "chara01_dark" for Skin and "dark".
MotionAction ResolveMotion(AnimLayer layer, std::string_view motion, std::string_view key);

}  // namespace Lark
