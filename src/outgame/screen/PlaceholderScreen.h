// A screen whose content is not in this build yet: its name, a back button and the back key
// leading to the screen it is reached from. The layout says which screen it stands for.
#pragma once

#include <string>

#include "outgame/screen/ScreenBase.h"
#include "platform/ui/Forward.h"

namespace Lark {

class PlaceholderScreen final : public ScreenBase {
 public:
  static constexpr const char* kTypeName = "PlaceholderScreen";
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;
  void Awake() override;

 private:
  std::string back_to_;
  bool back_key_ = true;
  plat::ui::Button* back_button_ = nullptr;
};

}  // namespace Lark
