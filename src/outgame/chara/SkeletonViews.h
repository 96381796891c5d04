// Small views around an animated character, attached to character objects in the layouts:
// SkeletonAutoPlay (the motions it starts with), SkeletonCharaView (fades) and
// SkeletonColorOverwrite (a silhouette of one colour).
#pragma once

#include <optional>
#include <string>

#include "platform/ui/Behaviour.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Tween.h"

namespace plat::skel {
class SkeletonGraphic;
}

namespace Lark {

class SkeletonAnimController;

// Starts the character's motions when it starts: whole body, eyes, mouth, pose, skin and the
// sweat shown or hidden. A character shown by the story stands still until the scenario moves
// it, and one already moved before it started keeps those motions, unless isForceAutoPlay (the
// tutorial's character) says otherwise.
class SkeletonAutoPlay final : public plat::ui::Behaviour {
 public:
  static constexpr const char* kTypeName = "SkeletonAutoPlay";
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;
  void Start() override;

  std::string _allAnim, _eyeAnim, _mouthAnim, _poseAnim;  // animation names
  bool _showSweat = false;
  std::string _skinName;
  bool isForceAutoPlay = false;

 private:
  SkeletonAnimController* _controller = nullptr;
};

class SkeletonCharaView final : public plat::ui::Behaviour {
 public:
  static constexpr const char* kTypeName = "SkeletonCharaView";
  static constexpr double kFadeDuration = 0.5;
  const char* TypeName() const override { return kTypeName; }

  void FadeIn();
  void FadeOut();
  plat::skel::SkeletonGraphic* Graphic();

 private:
  void Fade(float from, float to);
  plat::skel::SkeletonGraphic* graphic_ = nullptr;
  plat::ui::TweenHandle fade_;
};

class SkeletonColorOverwrite final : public plat::ui::Behaviour {
 public:
  static constexpr const char* kTypeName = "SkeletonColorOverwrite";
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;
  void Update() override;
  void OnDisable() override;

  plat::ui::Color shadowMaterial{0, 0, 0, 1};

 private:
  void Apply(std::optional<plat::ui::Color> c);
};

}  // namespace Lark
