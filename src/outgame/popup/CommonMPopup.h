// The medium message popup: a title and a text with one button or a yes/no pair, and an
// optional chip display (the chips before and after) that pushes the text up when shown.
#pragma once

#include <functional>
#include <string>

#include "outgame/popup/PopupBase.h"
#include "platform/ui/Forward.h"

namespace Lark {

class StarChipCount;

class CommonMPopup final : public PopupBase {
 public:
  static constexpr const char* kTypeName = "CommonMPopup";
  // How far the text moves up for the chip display.
  static constexpr float ChipCountShift = 30;
  using Callback = std::function<void()>;
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;

  // SingleButton shows the one button; YesNoButton the pair, both of which close the popup and
  // whose no answers the back key. An empty closeButtonText keeps the button's own text.
  void Init(PopButtonType type, const std::string& title, const std::string& content,
            const std::string& closeButtonText);
  // YesNoButton: yes and no; SingleButton: the close button calls yesCallback.
  void SetCallback(PopButtonType type, Callback yesCallback, Callback noCallback);
  void ShowChipCount(int before, int after);

  // Creates one through the popup controller with Init and the callbacks. Null (logged) when
  // no popup can be shown.
  static CommonMPopup* Show(PopButtonType type, const std::string& title,
                            const std::string& content, const std::string& closeButtonText,
                            Callback yesCallback = {}, Callback noCallback = {});

  plat::ui::Button* YesButton() const { return _yesButton; }
  plat::ui::Button* NoButton() const { return _noButton; }

 private:
  plat::ui::Text* _title = nullptr;
  plat::ui::Text* _content = nullptr;
  plat::ui::Text* _closeButtonText = nullptr;
  plat::ui::Node* _singleButtonGroup = nullptr;
  plat::ui::Node* _twoButtonGroup = nullptr;
  plat::ui::Button* _yesButton = nullptr;
  plat::ui::Button* _noButton = nullptr;
  StarChipCount* _chipCount = nullptr;
  bool shifted_ = false;
};

}  // namespace Lark
