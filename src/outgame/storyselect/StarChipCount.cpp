/*
 * Writes the chip count before and after a payment, and picks the second number's colour by its
 * sign.
 */
#include "outgame/storyselect/StarChipCount.h"

#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Templates.h"

namespace Lark {

void StarChipCount::Bind(plat::ui::Fields& f) {
  f.Ref("_beforeText", _beforeText);
  f.Ref("_afterText", _afterText);
  f.Value("_shortColor", _shortColor);
  f.Value("_normalColor", _normalColor);
}

void StarChipCount::Apply(int before, int after) {
  if (_beforeText) _beforeText->text = std::to_string(before);
  if (!_afterText) return;
  _afterText->text = std::to_string(after);
  // Zero still counts as enough: 3 chips less 3 leaves 0 in the normal colour, 2 less 3 leaves -1
  // in the short one.
  plat::ui::ParseColor(after < 0 ? _shortColor : _normalColor, _afterText->color);
}

}  // namespace Lark
