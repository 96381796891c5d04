/*
 * Shows a rate from 0 to 1 as the mask's width, set at once or moved there by a tween. Each change
 * first kills the running tween, which would otherwise go on writing the width.
 */
#include "outgame/chara/PointSlider.h"

#include <algorithm>

#include "platform/ui/Fields.h"
#include "platform/ui/Node.h"
#include "platform/ui/World.h"

namespace Lark {

void PointSlider::Bind(plat::ui::Fields& f) {
  f.Ref("_mask", _mask);
  f.Ref("_base", _base);
}

float PointSlider::BaseWidth() const {
  if (!_base) return 0;
  // A bar stretched by its anchors knows its width only once laid out.
  const auto& placed = _base->Placed();
  // Dividing by the scale brings the placed width back to the units of the mask's own size: 300
  // placed at scale 1.5 gives 200.
  if (placed.rect.w > 0 && placed.scale.x > 0) return placed.rect.w / placed.scale.x;
  return _base->Transform().size.x;
}

float PointSlider::WidthFor(float rate) const {
  return BaseWidth() * std::clamp(rate, 0.0f, 1.0f);
}

float PointSlider::Rate() const {
  const float full = BaseWidth();
  return _mask && full > 0 ? _mask->Transform().size.x / full : 0;
}

void PointSlider::Apply(float rate) {
  if (tween_) tween_->Kill();
  tween_.reset();
  if (_mask) _mask->Transform().size.x = WidthFor(rate);
}

void PointSlider::ApplyWithTween(float start, float end, double duration) {
  Apply(start);
  ApplyWithTween(end, duration);
}

void PointSlider::ApplyWithTween(float end, double duration) {
  if (tween_) tween_->Kill();
  tween_.reset();
  plat::ui::World* world = GetNode().GetWorld();
  if (!_mask) return;
  if (!world || duration <= 0) {
    Apply(end);
    return;
  }
  plat::ui::Node* mask = _mask;
  // Starts from the mask's present width. The end width is worked out once, here, so a later
  // change of the base does not move it.
  tween_ = world->GetTweens().Value(mask->Transform().size.x, WidthFor(end), duration,
                                    [mask](float w) { mask->Transform().size.x = w; });
  tween_->SetTarget(*mask);
}

}  // namespace Lark
