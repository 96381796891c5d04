// Buttons that play the SE "button" and call their Event; IsOnce makes one work only once for
// the life of its object. CommonButton also tells its animator whether the pointer is held.
#pragma once

#include <functional>
#include <string>

#include "outgame/widgets/BaseAnimator.h"
#include "platform/ui/Forward.h"

namespace Lark {

class BaseButton : public BaseAnimator {
 public:
  static constexpr const char* kTypeName = "BaseButton";
  const char* TypeName() const override { return kTypeName; }

  plat::ui::Button* Button = nullptr;
  plat::ui::Text* Text = nullptr;
  plat::ui::Image* Image = nullptr;
  std::function<void()> Event;
  bool IsOnce = false;
  bool IsDown = false;

  void Bind(plat::ui::Fields& f) override;
  void Awake() override;
  virtual void OnButtonDown() {}

 protected:
  bool is_play_se_ = true;

 private:
  void Clicked();
};

class CommonButton final : public BaseButton {
 public:
  static constexpr const char* kTypeName = "CommonButton";
  const char* TypeName() const override { return kTypeName; }

  bool IsPlayTapSe = true;

  void Bind(plat::ui::Fields& f) override;
  void Awake() override;
  void Update() override;
  void SetEnabled(bool Enabled);
  void ChangeButtonText(const std::string& ButtonText);
  // The animator's "Untapped": false while the pointer is held anywhere.
  bool Untapped() const { return untapped_; }

 private:
  bool untapped_ = true;
  bool was_held_ = false;
};

}  // namespace Lark
