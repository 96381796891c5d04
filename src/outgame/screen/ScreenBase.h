// One screen of the outgame scene. The screen holder switches screens on and off through their
// root node and fades them through their canvas group, and tells them around every switch:
//   OnPrepareShow -> (fade in) -> OnShown -> OnChangeScenePostProcessFinished
//   OnPrepareHide -> (fade out) -> OnHidden
// Hidden screens keep their state; they are only deactivated.
#pragma once

#include <functional>
#include <string>

#include "outgame/screen/OutgameScreenDef.h"
#include "platform/ui/Behaviour.h"
#include "platform/ui/Forward.h"

namespace Lark {

class ScreenBase : public plat::ui::Behaviour {
 public:
  // What the device back key does while this screen is shown; empty does nothing.
  std::function<void()> OnPressBackKey;

  void Awake() override;

  virtual const std::string& ScreenName() const { return screen_name_; }
  virtual plat::ui::Node* ScreenRect() const { return rect_; }
  virtual plat::ui::CanvasGroup* ScreenCanvas() const { return canvas_; }
  virtual void OnPrepareShow() {}
  virtual void OnShown() {}
  virtual void OnChangeScenePostProcessFinished() {}
  virtual void OnPrepareHide() {}
  virtual void OnHidden() {}

 protected:
  explicit ScreenBase(OutgameScreenDef screen);
  ScreenBase() = default;

  std::string screen_name_;
  plat::ui::Node* rect_ = nullptr;
  plat::ui::CanvasGroup* canvas_ = nullptr;
};

// Switches to `next` through the scene's screen holder; logged when there is none.
void GoToScreen(OutgameScreenDef next, bool showImmediate = false);

}  // namespace Lark
