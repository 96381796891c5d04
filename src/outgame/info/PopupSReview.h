// The review appeal of the home screen: a request to review the game in the store, whose yes
// opens the store page.
#pragma once

#include "outgame/popup/PopupBase.h"
#include "platform/ui/Forward.h"

namespace Lark {

class PopupSReview final : public PopupBase {
 public:
  static constexpr const char* kTypeName = "PopupSReview";
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;
  void OnCreate() override;
  void Init();

 private:
  plat::ui::Text* _reviewText = nullptr;
  plat::ui::Button* _yesButton = nullptr;
};

}  // namespace Lark
