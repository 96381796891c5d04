// One bar of the Neet/Star gauge: a mask as wide as the value's share of the bar's full width.
#pragma once

#include "platform/ui/Behaviour.h"
#include "platform/ui/Forward.h"
#include "platform/ui/Tween.h"

namespace Lark {

class PointSlider final : public plat::ui::Behaviour {
 public:
  static constexpr const char* kTypeName = "PointSlider";
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;

  void Apply(float rate);
  void ApplyWithTween(float start, float end, double duration);
  void ApplyWithTween(float end, double duration);
  // The mask's share of the full width now.
  float Rate() const;

 private:
  float BaseWidth() const;
  float WidthFor(float rate) const;
  plat::ui::Node* _mask = nullptr;
  plat::ui::Node* _base = nullptr;
  plat::ui::TweenHandle tween_;
};

}  // namespace Lark
