// The generic message popups: a title and a text, with one close button (CommonPopup,
// CommonLPopup) or, for the small one, either one button or a yes/no pair.
#pragma once

#include <functional>
#include <string>

#include "outgame/popup/PopupBase.h"
#include "platform/ui/Forward.h"

namespace Lark {

class CommonPopup : public PopupBase {
 public:
  static constexpr const char* kTypeName = "CommonPopup";
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;
  void SetText(const std::string& title, const std::string& content);

 protected:
  plat::ui::Text* title_ = nullptr;
  plat::ui::Text* content_ = nullptr;
};

// The large one, created with an explicit path.
class CommonLPopup final : public CommonPopup {
 public:
  static constexpr const char* kTypeName = "CommonLPopup";
  const char* TypeName() const override { return kTypeName; }
};

class CommonSPopup final : public CommonPopup {
 public:
  static constexpr const char* kTypeName = "CommonSPopup";
  using Callback = std::function<void()>;
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;

  // The single button's text and the two texts.
  void Init(const std::string& title, const std::string& content,
            const std::string& closeButtonText);
  // Shows the single button or the yes/no pair; both of the pair hide the popup.
  void Init(PopButtonType type, const std::string& title, const std::string& content,
            const std::string& closeButtonText);
  // Runs after the hide.
  void SetCallback(Callback closeCallback);
  void SetCallback(PopButtonType type, Callback yesCallback, Callback noCallback);

  // Creates one through the popup controller, Init's it and sets the callbacks (`yes` is the
  // single button's). Null, and logged, when no popup can be shown.
  static CommonSPopup* Show(PopButtonType type, const std::string& title,
                            const std::string& content, const std::string& closeButtonText,
                            Callback yesCallback = {}, Callback noCallback = {});

  plat::ui::Button* YesButton() const { return yes_button_; }
  plat::ui::Button* NoButton() const { return no_button_; }

 private:
  plat::ui::Text* close_button_text_ = nullptr;
  plat::ui::Node* single_button_group_ = nullptr;
  plat::ui::Node* two_button_group_ = nullptr;
  plat::ui::Button* yes_button_ = nullptr;
  plat::ui::Button* no_button_ = nullptr;
};

}  // namespace Lark
