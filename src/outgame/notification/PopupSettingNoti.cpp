/*
 * Keeps the pending choice in _enableNoti and shows the one of two buttons that matches it, so a
 * tap swaps them; the choice leaves the popup only through OnApply.
 */
#include "outgame/notification/PopupSettingNoti.h"

#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Node.h"

namespace Lark {

void PopupSettingNoti::Bind(plat::ui::Fields& f) {
  PopupBase::Bind(f);
  f.Ref("_title", _title);
  f.Ref("_applyButton", _applyButton);
  f.Ref("_notiOffButton", _notiOffButton);
  f.Ref("_notiOnButton", _notiOnButton);
}

void PopupSettingNoti::OnCreate() {
  if (_title) _title->text = kTitle;
  if (_applyButton) {
    _applyButton->on_click.AddListener([this] {
      // A popup already closing, by its close button for instance, no longer applies, and applied_
      // limits OnApply to one call.
      if (IsClosing() || applied_) return;
      applied_ = true;
      Hide();
      if (OnApply) OnApply(_enableNoti);
    });
  }
  // The on button is visible while the switch is on, so tapping it switches off.
  if (_notiOnButton) _notiOnButton->on_click.AddListener([this] { SetSwitch(false); });
  if (_notiOffButton) _notiOffButton->on_click.AddListener([this] { SetSwitch(true); });
  SetSwitch(_enableNoti);
}

void PopupSettingNoti::Init(bool enableNoti) {
  SetSwitch(enableNoti);
}

void PopupSettingNoti::SetSwitch(bool on) {
  _enableNoti = on;
  if (_notiOnButton) _notiOnButton->GetNode().SetActive(on);
  if (_notiOffButton) _notiOffButton->GetNode().SetActive(!on);
}

}  // namespace Lark
