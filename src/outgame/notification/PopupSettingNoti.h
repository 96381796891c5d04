// The notification switch of the menu: one button shows the current state and flips it; only
// the apply button hands the choice on. The close button and the back key leave it as it was.
#pragma once

#include <functional>

#include "outgame/popup/PopupBase.h"
#include "platform/ui/Forward.h"

namespace Lark {

class PopupSettingNoti final : public PopupBase {
 public:
  static constexpr const char* kTypeName = "PopupSettingNoti";
  static constexpr const char* kTitle = "通知";
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;
  void OnCreate() override;

  std::function<void(bool)> OnApply;
  void Init(bool enableNoti);
  bool Value() const { return _enableNoti; }

 private:
  void SetSwitch(bool on);

  plat::ui::Text* _title = nullptr;
  plat::ui::Button* _applyButton = nullptr;
  plat::ui::Button* _notiOffButton = nullptr;
  plat::ui::Button* _notiOnButton = nullptr;
  bool _enableNoti = false;
  bool applied_ = false;
};

}  // namespace Lark
