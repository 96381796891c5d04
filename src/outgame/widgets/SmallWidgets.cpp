/*
 * Small behaviours that adjust a node or the world's scaling, or report a change. Bind links their
 * settings to named fields, and the work follows at different times: the screen adapters act once
 * in Awake, the follower and the view watcher compare rectangles on every Update, the slider waits
 * for Apply, and the picture toggle reacts to its toggle's event. They share no state with one
 * another, but the wide-screen one changes a setting of the whole world and restores it when
 * destroyed.
 */
#include "outgame/widgets/SmallWidgets.h"

#include <algorithm>

#include "outgame/widgets/RectViewExtension.h"
#include "platform/os/Device.h"
#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Node.h"
#include "platform/ui/World.h"

namespace Lark {

using plat::ui::Node;
using plat::ui::Rect;
using plat::ui::Vec2;

void CustomSlider::Bind(plat::ui::Fields& f) {
  f.Ref("_target", target_);
  f.Value("_minWidth", min_width_);
  f.Value("_maxWidth", max_width_);
}

void CustomSlider::Apply(float rate) {
  if (!target_) return;
  rate = std::clamp(rate, 0.f, 1.f);
  // With widths 20 and 220, a rate of 0.25 gives 20 + 200 × 0.25 = 70; a rate of 1.5 is clamped to
  // 1 and gives 220.
  target_->Transform().size.x = min_width_ + (max_width_ - min_width_) * rate;
}

void SafeAreaBounds::Bind(plat::ui::Fields& f) {
  f.Ref("target", target_);
}

void SafeAreaBounds::Awake() {
  Node* t = target_ ? target_ : &GetNode();
  // In device pixels: only the fractions of the screen matter.
  const plat::os::ScreenArea a =
      plat::os::Current() ? plat::os::Current()->Screen() : plat::os::ScreenArea{};
  Apply(t->Transform(),
        {static_cast<float>(a.safe_x), static_cast<float>(a.safe_y), static_cast<float>(a.safe_w),
         static_cast<float>(a.safe_h)},
        {static_cast<float>(a.width), static_cast<float>(a.height)});
}

void SafeAreaBounds::Apply(plat::ui::RectTransform& t, Rect safe, Vec2 screen) {
  // A screen without a size would mean dividing by zero below, so the anchors stay as they are.
  if (screen.x <= 0 || screen.y <= 0) return;
  safe.y -= 50;  // upwards: y grows downwards here
  // The height grows by the same 50, so the bottom edge does not move. On a 1000 × 2000 screen, a
  // safe area at y 100 with height 1850 becomes y 50 with height 1900, and vertical anchors of 0
  // and 1 end at 0.025 and 0.975.
  safe.h += 50;
  const Vec2 lo{std::clamp(safe.x / screen.x, 0.f, 1.f), std::clamp(safe.y / screen.y, 0.f, 1.f)};
  const Vec2 hi{std::clamp((safe.x + safe.w) / screen.x, 0.f, 1.f),
                std::clamp((safe.y + safe.h) / screen.y, 0.f, 1.f)};
  auto clamp = [&](Vec2 v) {
    return Vec2{std::clamp(v.x, lo.x, hi.x), std::clamp(v.y, lo.y, hi.y)};
  };
  t.anchor_min = clamp(t.anchor_min);
  t.anchor_max = clamp(t.anchor_max);
}

void WideScreenResize::Bind(plat::ui::Fields& f) {
  f.Value("_wideScreenJudgeRate", wide_screen_judge_rate_);
}

bool WideScreenResize::ShouldMatchHeight(float w, float h, float rate) {
  // At the default rate of 1.775, a 1080 × 1920 screen (1.778) keeps matching the width, while
  // 1536 × 2048 (1.333) matches the height. A zero width answers false before the division.
  return w > 0 && h / w < rate;
}

void WideScreenResize::Awake() {
  const plat::os::ScreenArea a =
      plat::os::Current() ? plat::os::Current()->Screen() : plat::os::ScreenArea{};
  if (ShouldMatchHeight(static_cast<float>(a.width), static_cast<float>(a.height),
                        wide_screen_judge_rate_)) {
    match_ = 1;
  }
  // The world scales like the canvas this view sits on, while the view lives.
  if (plat::ui::World* world = GetNode().GetWorld()) {
    // Read before it is overwritten, so that OnDestroy can put the old value back.
    previous_match_ = world->MatchWidthOrHeight();
    world->SetMatchWidthOrHeight(match_);
  }
}

void WideScreenResize::OnDestroy() {
  if (plat::ui::World* world = GetNode().GetWorld()) world->SetMatchWidthOrHeight(previous_match_);
}

void PivotFollower::Bind(plat::ui::Fields& f) {
  f.Ref("_target", target_);
}

void PivotFollower::Update() {
  Node* parent = GetNode().Parent();
  if (!target_ || !parent) return;
  auto pivot_of = [](const Node& n) {
    Rect r = n.WorldRect();
    return Vec2{r.x + r.w * n.Transform().pivot.x, r.y + r.h * n.Transform().pivot.y};
  };
  Vec2 d = pivot_of(*target_) - pivot_of(GetNode());
  Vec2 s = parent->Placed().scale;
  if (s.x == 0 || s.y == 0) return;
  // The gap is measured in world units but the position is in the parent's, hence the division: a
  // gap of 30 under a parent scale of 2 moves the node by 15.
  GetNode().Transform().position = GetNode().Transform().position + Vec2{d.x / s.x, d.y / s.y};
}

void ViewRectObserveComponent::Initialize(Node& targetRect,
                                          std::function<void(bool)> onEnteredViewRect) {
  // The target's rectangle is read once, here; Update compares against this stored copy, so the
  // target must be laid out before this call.
  target_view_rect_ = RectViewExtension::GetWorldRect(targetRect);
  on_entered_view_rect_ = std::move(onEnteredViewRect);
  initialized_ = true;
  // Stored before the callback runs, so IsInViewRect already agrees with the value being reported.
  is_in_view_rect_ = Compute();
  if (on_entered_view_rect_) on_entered_view_rect_(is_in_view_rect_);
}

bool ViewRectObserveComponent::Compute() const {
  return RectViewExtension::TestVerticalVisibleFrom(RectViewExtension::GetWorldRect(GetNode()),
                                                    target_view_rect_);
}

void ViewRectObserveComponent::Update() {
  if (!initialized_) return;
  // Brings this node's rectangle up to date before it is compared.
  if (plat::ui::World* w = GetNode().GetWorld()) w->Layout();
  bool now = Compute();
  if (now == is_in_view_rect_) return;
  is_in_view_rect_ = now;
  if (on_entered_view_rect_) on_entered_view_rect_(now);
}

void ImageToggle::Bind(plat::ui::Fields& f) {
  f.Ref("_toggle", toggle_);
  f.Value("_onSprite", on_sprite_);
  f.Value("_offSprite", off_sprite_);
}

void ImageToggle::Awake() {
  if (!toggle_) toggle_ = GetNode().Get<plat::ui::Toggle>();
  image_ = GetNode().Get<plat::ui::Image>();
  if (!toggle_) return;
  toggle_->on_value_changed.AddListener([this](bool on) { Show(on); });
}

void ImageToggle::Show(bool on) {
  if (image_) image_->sprite = on ? on_sprite_ : off_sprite_;
}

}  // namespace Lark
