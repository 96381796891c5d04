// The indicator shown while the game waits on the network. One instance, made from its view on
// first use, above the scenes and below the popups.
#pragma once

#include "common/SceneSingleton.h"

namespace Lark {

class CommonLoading final : public SceneSingleton<CommonLoading> {
 public:
  static constexpr const char* kTypeName = "CommonLoading";
  static constexpr const char* kResourcePath = "Prefabs/UI/CommonLoading";
  const char* TypeName() const override { return kTypeName; }

  void Show();
  void Hide();
  bool IsShown() const { return shown_; }
  void OnDisable() override { shown_ = false; }

  // Without making one when there is none.
  static bool AnyShown();
  // Shows the indicator, making it when there is none.
  static void ShowOne();
  // Hides the indicator if there is one; never makes one.
  static void HideAny();

 private:
  bool shown_ = false;
};

}  // namespace Lark
