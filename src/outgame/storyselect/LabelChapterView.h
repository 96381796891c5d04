// The chapter label of a chapter button and of the story's title card: the chapter number and
// the parts of a normal chapter, the Star ending or the Neet ending.
#pragma once

#include "game/StoryDefs.h"
#include "platform/ui/Behaviour.h"
#include "platform/ui/Forward.h"
#include "platform/ui/Geometry.h"

#include <string>

namespace Lark {

class LabelChapterView final : public plat::ui::Behaviour {
 public:
  static constexpr const char* kTypeName = "LabelChapterView";
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;

  void SetChapter(int chapter);
  // Normal parts only for Normal, Star parts only for StarEnding, Neet parts only for
  // NeetEnding; the label takes the ending's colour.
  void SwitchView(ChapterType type);

 private:
  plat::ui::Text* _chapterText = nullptr;
  plat::ui::Node* _normalParts = nullptr;
  plat::ui::Node* _starParts = nullptr;
  plat::ui::Node* _neetParts = nullptr;
  plat::ui::Image* _labelImage = nullptr;
  std::string _starColor = "#F0A830";
  std::string _neetColor = "#6FB7A4";
  plat::ui::Color normal_color_;
  bool normal_color_taken_ = false;
};

}  // namespace Lark
