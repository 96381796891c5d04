/*
 * Turns two point totals and their common maximum into bar rates and numbers. Init applies the
 * rates without a duration, ApplyWithTween with one, and both write the numbers at once.
 */
#include "outgame/chara/CharmPointUI.h"

#include <string>

#include "outgame/chara/PointSlider.h"
#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Node.h"

namespace Lark {

namespace {
// 30 of 120 gives 0.25; a maximum of zero gives 0 instead of a division by zero. Values above the
// maximum are not cut here: 150 of 120 gives 1.25.
float Rate(int value, int max) {
  return max > 0 ? static_cast<float>(value) / static_cast<float>(max) : 0.0f;
}
}  // namespace

void CharmPointUI::Bind(plat::ui::Fields& f) {
  f.Ref("_neetSlider", _neetSlider);
  f.Ref("_starSlider", _starSlider);
  f.Ref("_neetText", _neetText);
  f.Ref("_starText", _starText);
  f.Refs("_pointBgs", _pointBgs);
}

void CharmPointUI::SetTexts(int neet, int star) {
  if (_neetText) _neetText->text = std::to_string(neet);
  if (_starText) _starText->text = std::to_string(star);
}

void CharmPointUI::Init(int neetPoint, int starPoint, int max) {
  if (_neetSlider) _neetSlider->Apply(Rate(neetPoint, max));
  if (_starSlider) _starSlider->Apply(Rate(starPoint, max));
  SetTexts(neetPoint, starPoint);
}

void CharmPointUI::ApplyWithTween(int currentNeet, int currentStar, int max) {
  if (_neetSlider) _neetSlider->ApplyWithTween(Rate(currentNeet, max), TweenDurataion);
  if (_starSlider) _starSlider->ApplyWithTween(Rate(currentStar, max), TweenDurataion);
  SetTexts(currentNeet, currentStar);
}

void CharmPointUI::RebuildBg() {
  for (auto* bg : _pointBgs) {
    if (!bg) continue;
    // Each background ends up switched on, even one that was off before.
    bg->SetActive(false);
    bg->SetActive(true);
  }
}

}  // namespace Lark
