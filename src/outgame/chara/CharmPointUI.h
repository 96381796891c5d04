// The Neet/Star gauge of the story select screen: two bars and their numbers, moved to the new
// totals after a story.
#pragma once

#include <vector>

#include "platform/ui/Behaviour.h"
#include "platform/ui/Forward.h"

namespace Lark {

class PointSlider;

class CharmPointUI final : public plat::ui::Behaviour {
 public:
  static constexpr const char* kTypeName = "CharmPointUI";
  static constexpr double TweenDurataion = 1;
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;

  void Init(int neetPoint, int starPoint, int max);
  void ApplyWithTween(int currentNeet, int currentStar, int max);
  // Redraws the backgrounds (switches each off and on).
  void RebuildBg();

 private:
  void SetTexts(int neet, int star);
  PointSlider* _neetSlider = nullptr;
  PointSlider* _starSlider = nullptr;
  plat::ui::Text* _neetText = nullptr;
  plat::ui::Text* _starText = nullptr;
  std::vector<plat::ui::Node*> _pointBgs;
};

}  // namespace Lark
