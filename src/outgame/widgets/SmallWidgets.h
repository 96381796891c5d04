// Small view components used by many screens: a width slider, safe-area and wide-screen
// adaptation, a node that follows another, a watcher of whether a zone is in view, and a
// toggle that swaps its picture.
#pragma once

#include <functional>
#include <string>

#include "platform/ui/Behaviour.h"
#include "platform/ui/Forward.h"
#include "platform/ui/Geometry.h"

namespace Lark {

// Sets a bar's width from a rate: min + (max - min) × rate, rate clamped to 0..1.
class CustomSlider final : public plat::ui::Behaviour {
 public:
  static constexpr const char* kTypeName = "CustomSlider";
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;
  void Apply(float rate);

 private:
  plat::ui::Node* target_ = nullptr;
  float min_width_ = 0, max_width_ = 0;
};

// Keeps a full-screen view's anchors inside the device's safe area (grown 50 px upwards).
class SafeAreaBounds final : public plat::ui::Behaviour {
 public:
  static constexpr const char* kTypeName = "SafeAreaBounds";
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;
  // From the device's screen (the desktop's window has no cut-outs: all of it is safe).
  void Awake() override;
  static void Apply(plat::ui::RectTransform& target, plat::ui::Rect safe_area,
                    plat::ui::Vec2 screen);

 private:
  plat::ui::Node* target_ = nullptr;
};

// On screens relatively wider than 9:16 (tablets) the view is scaled to match the height: the
// world's design space keeps its height and widens, instead of shrinking into bars.
class WideScreenResize final : public plat::ui::Behaviour {
 public:
  static constexpr const char* kTypeName = "WideScreenResize";
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;
  void Awake() override;
  void OnDestroy() override;
  static bool ShouldMatchHeight(float screen_width, float screen_height, float judge_rate);
  // 0 matches the width, 1 the height.
  float MatchWidthOrHeight() const { return match_; }

 private:
  float wide_screen_judge_rate_ = 1.775f;
  float match_ = 0;
  float previous_match_ = 0;
};

// Puts its node's pivot on the target's pivot every frame.
class PivotFollower final : public plat::ui::Behaviour {
 public:
  static constexpr const char* kTypeName = "PivotFollower";
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;
  void Update() override;
  void SetTarget(plat::ui::Node* target) { target_ = target; }

 private:
  plat::ui::Node* target_ = nullptr;
};

// Reports whether its own rectangle is vertically in view of a target rectangle, at once and
// then whenever that changes.
class ViewRectObserveComponent final : public plat::ui::Behaviour {
 public:
  static constexpr const char* kTypeName = "ViewRectObserveComponent";
  const char* TypeName() const override { return kTypeName; }
  void Initialize(plat::ui::Node& targetRect, std::function<void(bool)> onEnteredViewRect);
  void Update() override;
  bool IsInViewRect() const { return is_in_view_rect_; }

 private:
  bool Compute() const;
  bool initialized_ = false;
  plat::ui::Rect target_view_rect_;
  std::function<void(bool)> on_entered_view_rect_;
  bool is_in_view_rect_ = false;
};

// Its image shows one sprite while the toggle is on and another while it is off.
class ImageToggle final : public plat::ui::Behaviour {
 public:
  static constexpr const char* kTypeName = "ImageToggle";
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;
  void Awake() override;

 private:
  void Show(bool on);
  plat::ui::Toggle* toggle_ = nullptr;
  plat::ui::Image* image_ = nullptr;
  std::string on_sprite_, off_sprite_;
};

}  // namespace Lark
