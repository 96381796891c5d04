/*
 * Writes a chapter number into a label and turns one of three part groups on to match the chapter
 * type, tinting the label image for the two endings. The two setters are independent and may come
 * in either order; parts that are null are passed over.
 */
#include "outgame/storyselect/LabelChapterView.h"

#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Node.h"
#include "platform/ui/Templates.h"

namespace Lark {

void LabelChapterView::Bind(plat::ui::Fields& f) {
  f.Ref("_chapterText", _chapterText);
  f.Ref("_normalParts", _normalParts);
  f.Ref("_starParts", _starParts);
  f.Ref("_neetParts", _neetParts);
  f.Ref("_labelImage", _labelImage);
  f.Value("_starColor", _starColor);
  f.Value("_neetColor", _neetColor);
}

void LabelChapterView::SetChapter(int chapter) {
  if (_chapterText) _chapterText->text = std::to_string(chapter);
}

void LabelChapterView::SwitchView(ChapterType type) {
  if (_normalParts) _normalParts->SetActive(type == ChapterType::Normal);
  if (_starParts) _starParts->SetActive(type == ChapterType::StarEnding);
  if (_neetParts) _neetParts->SetActive(type == ChapterType::NeetEnding);
  if (!_labelImage) return;
  // The image's own colour is kept at the first switch, before a tint goes on. Read later, it
  // could be an ending's colour, and a label going back to Normal would keep it.
  if (!normal_color_taken_) {
    normal_color_ = _labelImage->color;
    normal_color_taken_ = true;
  }
  plat::ui::Color c = normal_color_;
  if (type == ChapterType::StarEnding) plat::ui::ParseColor(_starColor, c);
  if (type == ChapterType::NeetEnding) plat::ui::ParseColor(_neetColor, c);
  _labelImage->color = c;
}

}  // namespace Lark
