// Asks before a choice is taken: the option's text, yes takes it. Closing it leaves the choice
// list as it was.
#pragma once

#include <functional>
#include <string>

#include "outgame/popup/PopupBase.h"

namespace Lark {

class SelectConfirmPopup final : public PopupBase {
 public:
  static constexpr const char* kTypeName = "SelectConfirmPopup";
  static constexpr const char* Title = "選択確認";
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;
  void OnCreate() override;

  void Init(const std::string& optionText, std::function<void()> onConfirm);

 private:
  plat::ui::Text* _title = nullptr;
  plat::ui::Text* _content = nullptr;
  plat::ui::Button* _yesButton = nullptr;
  std::function<void()> on_confirm_;
};

}  // namespace Lark
