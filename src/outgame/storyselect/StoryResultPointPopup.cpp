/*
 * Fills the result popup with the two gains passed to Init, a plus sign before each, so that 5
 * reads "+5" and no gain reads "+0".
 */
#include "outgame/storyselect/StoryResultPointPopup.h"

#include <string>

#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"

namespace Lark {

void StoryResultPointPopup::Bind(plat::ui::Fields& f) {
  PopupBase::Bind(f);
  f.Ref("_title", _title);
  f.Ref("_neetText", _neetText);
  f.Ref("_starText", _starText);
}

void StoryResultPointPopup::Init(int neet, int star) {
  if (_title) _title->text = Title;
  if (_neetText) _neetText->text = "+" + std::to_string(neet);
  if (_starText) _starText->text = "+" + std::to_string(star);
}

}  // namespace Lark
