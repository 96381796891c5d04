// The points a visit to the stories earned, shown on the select screen after it.
#pragma once

#include "outgame/popup/PopupBase.h"
#include "platform/ui/Forward.h"

namespace Lark {

class StoryResultPointPopup final : public PopupBase {
 public:
  static constexpr const char* kTypeName = "StoryResultPointPopup";
  static constexpr const char* Title = "魅力UP!!";
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;

  void Init(int neet, int star);

 private:
  plat::ui::Text* _title = nullptr;
  plat::ui::Text* _neetText = nullptr;
  plat::ui::Text* _starText = nullptr;
};

}  // namespace Lark
