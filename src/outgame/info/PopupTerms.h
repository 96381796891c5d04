// The terms popup of the first start: a link to the policy page and the start button. The back
// key does nothing to it.
#pragma once

#include <functional>

#include "outgame/popup/PopupBase.h"
#include "platform/ui/Forward.h"

namespace Lark {

class PopupTerms final : public PopupBase {
 public:
  static constexpr const char* kTypeName = "PopupTerms";
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;
  void OnCreate() override;

  std::function<void()> OnStart;

 private:
  plat::ui::Button* terms_button_ = nullptr;
  plat::ui::Button* start_button_ = nullptr;
  plat::ui::Text* title_ = nullptr;
  bool started_ = false;
};

}  // namespace Lark
