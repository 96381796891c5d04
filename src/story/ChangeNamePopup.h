// The name popup: the player's family and given name, each field checked by an InputFilter. The
// story's first name command opens it in its single-button layout (it cannot be cancelled); the
// menu's name change in the two-button layout.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "outgame/popup/PopupBase.h"
#include "story/InputFilter.h"

namespace Lark {

class ChangeNamePopup final : public PopupBase {
 public:
  static constexpr const char* kTypeName = "ChangeNamePopup";
  using Listener = std::function<void(const std::string& lastName, const std::string& firstName)>;
  ChangeNamePopup();
  ~ChangeNamePopup() override;
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;
  void OnCreate() override;

  void Init(const std::string& title, const std::string& lastName, const std::string& firstName,
            bool isSingle);
  // Run in the order added when the apply or the single button is pressed, then the popup closes.
  void AddListener(Listener onClick);

  InputFilter* LastNameFilter() const { return last_filter_.get(); }
  InputFilter* FirstNameFilter() const { return first_filter_.get(); }

 private:
  void Confirm();
  void Caution();

  plat::ui::Text* _title = nullptr;
  plat::ui::InputField* _lastNameField = nullptr;
  plat::ui::InputField* _firstNameField = nullptr;
  plat::ui::Node* _singleButtonGroup = nullptr;
  plat::ui::Node* _twoButtonGroup = nullptr;
  plat::ui::Button* _singleButton = nullptr;
  plat::ui::Button* _applyButton = nullptr;
  plat::ui::Node* _caution = nullptr;
  std::unique_ptr<InputFilter> last_filter_;
  std::unique_ptr<InputFilter> first_filter_;
  std::vector<Listener> listeners_;
  bool confirmed_ = false;
};

}  // namespace Lark
