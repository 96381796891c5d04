/*
 * Asks for the player's two names and passes them to the listeners once. Init fills the fields,
 * puts an InputFilter on each and picks the button layout; either confirm button then leads to
 * Confirm, which reads the fields, runs the listeners and hides the popup. A filter that refuses a
 * text calls back into Caution.
 */
#include "story/ChangeNamePopup.h"

#include "platform/ui/Animator.h"
#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Node.h"

namespace Lark {

ChangeNamePopup::ChangeNamePopup() = default;
ChangeNamePopup::~ChangeNamePopup() = default;

void ChangeNamePopup::Bind(plat::ui::Fields& f) {
  PopupBase::Bind(f);
  f.Ref("_title", _title);
  f.Ref("_lastNameField", _lastNameField);
  f.Ref("_firstNameField", _firstNameField);
  f.Ref("_singleButtonGroup", _singleButtonGroup);
  f.Ref("_twoButtonGroup", _twoButtonGroup);
  f.Ref("_singleButton", _singleButton);
  f.Ref("_applyButton", _applyButton);
  f.Ref("_caution", _caution);
}

void ChangeNamePopup::OnCreate() {
  if (_singleButton) _singleButton->on_click.AddListener([this] { Confirm(); });
  if (_applyButton) _applyButton->on_click.AddListener([this] { Confirm(); });
  if (_caution) _caution->SetActive(false);
}

void ChangeNamePopup::Init(const std::string& title, const std::string& lastName,
                           const std::string& firstName, bool isSingle) {
  if (_title) _title->text = title;
  if (_lastNameField) _lastNameField->SetText(lastName, false);
  if (_firstNameField) _firstNameField->SetText(firstName, false);
  auto caution = [this] { Caution(); };
  // Created after the texts are set, because a filter takes the field's present text as the one to
  // restore when an entry is refused.
  if (_lastNameField) last_filter_ = std::make_unique<InputFilter>(*_lastNameField, caution);
  if (_firstNameField) first_filter_ = std::make_unique<InputFilter>(*_firstNameField, caution);
  if (_singleButtonGroup) _singleButtonGroup->SetActive(isSingle);
  if (_twoButtonGroup) _twoButtonGroup->SetActive(!isSingle);
  SetCancelType(isSingle ? PopupCancelType::None : PopupCancelType::Close);
}

void ChangeNamePopup::AddListener(Listener onClick) {
  listeners_.push_back(std::move(onClick));
}

void ChangeNamePopup::Confirm() {
  // One answer: a second tap while it closes names nobody again.
  if (confirmed_ || IsClosing()) return;
  // Set before the listeners run, so a listener that leads back here cannot answer twice.
  confirmed_ = true;
  const std::string last = _lastNameField ? _lastNameField->GetText() : "";
  const std::string first = _firstNameField ? _firstNameField->GetText() : "";
  for (const auto& l : listeners_) l(last, first);
  Hide();
}

void ChangeNamePopup::Caution() {
  if (!_caution) return;
  _caution->SetActive(true);
  // The animation is optional: without an Animator the caution still becomes visible.
  if (auto* a = _caution->Get<plat::ui::Animator>()) a->Play("Caution");
}

}  // namespace Lark
