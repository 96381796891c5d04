// The animation controller of an animated character (a brother, a side character): motions on
// the character's layers (whole body, eyes, mouth, pose, sweat, each on the skeleton track of
// its number), skins, fades, blinking and the one "playSE" sound. It sits on the character
// object beside or above its skeleton graphic; the character templates carry it.
//
// While shown, the character breathes (its idle motion loops under every layer) and blinks
// (the eyes' motion is replayed whenever its EyeBlinkTimer says so).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "game/StoryDefs.h"
#include "outgame/chara/EyeBlinkTimer.h"
#include "outgame/chara/SkeletonAnimData.h"
#include "platform/core/Result.h"
#include "platform/ui/Behaviour.h"
#include "platform/ui/Forward.h"
#include "platform/ui/Tween.h"

namespace plat::skel {
class SkeletonGraphic;
}

namespace Lark {

class SkeletonAnimController final : public plat::ui::Behaviour {
 public:
  static constexpr const char* kTypeName = "SkeletonAnimController";
  static constexpr double kFadeDuration = 0.5;
  static constexpr const char* kSeEvent = "playSE";
  static constexpr const char* kSeName = "kachinko";
  // The track under the layers' tracks where the idle motion keeps going.
  static constexpr int kIdleTrack = 0;

  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;
  void Awake() override;
  void Start() override;
  void Update() override;

  void FadeIn();
  void FadeOut();

  // Replaces what the layer plays (its loop timer cancelled) and remembers the motion.
  plat::Result<void> AddAndPlay(AnimLayer layer, SkeletonAnimData data);
  // Sets the animation on the layer's track: SkeletonLoop loops, the others play once; EyeLoop
  // makes the blinks replay it. Eyes, mouth and sweat change without blending.
  plat::Result<void> Play(AnimLayer layer, SkeletonAnimData& data);
  plat::Result<void> SetSkin(const std::string& skinName);
  // The motion of the layer named `layerName` for the character `key`, as the story's
  // "CharaMotion" and the home reactions play it. A missing controller, layer or motion name, or
  // a motion that names nothing, does nothing; an animation or skin the character lacks fails.
  static plat::Result<void> PlayMotion(SkeletonAnimController* controller,
                                       std::string_view layerName, std::string_view motion,
                                       std::string_view key);
  // The first controller at or under a character's layer node.
  static SkeletonAnimController* FindUnder(plat::ui::Node* layer);

  // What the character can play, for checking a motion before it is asked for.
  bool HasAnimation(std::string_view name) const;
  bool HasSkin(std::string_view name) const;
  const SkeletonAnimData* Playing(AnimLayer layer) const;
  // Whether anything was played on the layers (AddAndPlay) yet.
  bool Driven() const { return !_animDict.empty(); }
  // The skeleton's asset ID ("chara01"); empty without a skeleton.
  const std::string& AssetId() const;
  plat::skel::SkeletonGraphic* Graphic() const { return graphic_; }
  EyeBlinkTimer& BlinkTimer() { return _eyeBlinkTimer; }
  // Seconds until the next blink.
  float NextBlinkIn() const { return blink_wait_ - blink_elapsed_; }

 private:
  plat::skel::SkeletonGraphic* FindGraphic();
  void Blink();
  void RestartBlinking();
  void StartIdle();
  void Fade(float from, float to);

  std::string _sweatAttachment = "sweat";
  std::string _idleMotion = "Breath";
  std::map<AnimLayer, SkeletonAnimData> _animDict;
  EyeBlinkTimer _eyeBlinkTimer;
  plat::skel::SkeletonGraphic* graphic_ = nullptr;
  float blink_elapsed_ = 0;
  float blink_wait_ = 0;
  bool blinking_ = false;
  plat::ui::TweenHandle fade_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Fades a character's skeleton from `from` to `to` (its material alpha) over `seconds`; the
// tween dies with `owner`. Without a world the alpha is set at once and no tween is made.
plat::ui::TweenHandle FadeSkeleton(plat::skel::SkeletonGraphic& graphic, plat::ui::Node& owner,
                                   float from, float to, double seconds);

}  // namespace Lark
