/*
 * Translates the names in a motion request into those of the skeleton's assets: a character key
 * into an asset ID, a layer name into an AnimLayer, and a motion into an animation or skin.
 * ResolveMotion only builds the name; whether the character has it is for the caller to find out.
 */
#include "outgame/chara/SkeletonMotion.h"

#include <array>
#include <utility>

namespace Lark {

// An unknown key ends up as the first brother. To tell the two apart, ask KnownCharaAssetId.
std::string ConvertCharaNameToId(std::string_view key) {
  return KnownCharaAssetId(key).value_or("chara01");
}

std::optional<std::string> KnownCharaAssetId(std::string_view key) {
  static const std::array<std::pair<std::string_view, std::string_view>, 6> brothers = {{
      {"ren", "Renmaru"},
      {"sho", "Shomaru"},
      {"tai", "Taimaru"},
      {"yuu", "Yuumaru"},
      {"mei", "Meimaru"},
      {"aki", "Akimaru"},
  }};
  // The place in the table makes the number, so the order must not change: "tai" is third and
  // gives "chara03". The keys "tai_2", "Taimaru" and "chara03" lead to the same ID.
  for (size_t i = 0; i < brothers.size(); ++i) {
    const std::string id = "chara0" + std::to_string(i + 1);
    const auto [name, long_name] = brothers[i];
    if (key == name || key == std::string(name) + "_2" || key == long_name || key == id) return id;
  }
  static const std::array<std::string_view, 8> subs = {"hana",  "goro", "koro", "zemo",
                                                       "takeo", "piyo", "piko", "muro"};
  // Numbered by place as well: "zemo" is fourth and gives "charaSub_04".
  for (size_t i = 0; i < subs.size(); ++i) {
    if (key == subs[i]) return "charaSub_0" + std::to_string(i + 1);
  }
  return std::nullopt;
}

AnimLayer ToAnimLayer(std::string_view layerName) {
  if (layerName == "All") return AnimLayer::All;
  if (layerName == "Eye") return AnimLayer::Eye;
  if (layerName == "Mouth") return AnimLayer::Mouth;
  if (layerName == "Pose") return AnimLayer::Pose;
  if (layerName == "Sweat") return AnimLayer::Sweat;
  if (layerName == "Skin") return AnimLayer::Skin;
  return AnimLayer::Undefined;
}

MotionAction ResolveMotion(AnimLayer layer, std::string_view motion, std::string_view key) {
  MotionAction a;
  a.layer = layer;
  const std::string id = ConvertCharaNameToId(key);
  auto animation = [&](const char* part, LoopType loop, float wait) {
    a.kind = MotionAction::Kind::Animation;
    // Key "yuu" with motion "3" on the pose layer gives "chara04_pose_3".
    a.data.AnimName = id + "_" + part + "_" + std::string(motion);
    a.data.LoopType = loop;
    a.data.WaitTime = wait;
  };
  switch (layer) {
    case AnimLayer::All:
      animation("all", LoopType::CustomLoop, 2);
      break;
    case AnimLayer::Eye:
      animation("eye", LoopType::EyeLoop, 0);
      break;
    case AnimLayer::Mouth:
      animation("mouth", LoopType::Single, 0);
      break;
    case AnimLayer::Pose:
      animation("pose", LoopType::SkeletonLoop, 2);
      break;
    case AnimLayer::Sweat:
      // Digits and words mean the same here, and the asset has just two names, such as
      // "chara01_sweat" and "chara01_sweatOff". Other motions do not set an animation.
      if (motion == "1" || motion == "sweat" || motion == "0" || motion == "sweatOff") {
        a.kind = MotionAction::Kind::Animation;
        bool show = motion == "1" || motion == "sweat";
        a.data.AnimName = id + (show ? "_sweat" : "_sweatOff");
      }
      break;
    case AnimLayer::Skin:
      // The default skin has one name for all characters, while the others carry the asset ID:
      // "dark" for "mei" becomes "chara05_dark".
      if (motion == "default") {
        a.kind = MotionAction::Kind::Skin;
        a.skin = "default";
      } else if (motion == "dark" || motion == "cheek") {
        a.kind = MotionAction::Kind::Skin;
        a.skin = id + "_" + std::string(motion);
      }
      break;
    case AnimLayer::Undefined:
      break;
  }
  // An empty motion names nothing, on every layer.
  if (motion.empty()) a.kind = MotionAction::Kind::Nothing;
  return a;
}

}  // namespace Lark
