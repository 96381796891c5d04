// What runs around every outgame screen switch. Before: a day change turns the switch into the
// restart popup (starting a story is never interrupted), then the full-screen and rectangle
// adverts go and two frames pass. After: the server data is synchronised (without a server-time
// request), then one frame passes.
#pragma once

#include "outgame/screen/OutgameScreenDef.h"
#include "platform/core/Routine.h"
#include "platform/ui/Behaviour.h"

namespace Lark {

class ChangeScenePreprocessor final : public plat::ui::Behaviour {
 public:
  const char* TypeName() const override { return "ChangeScenePreprocessor"; }
  // True when the day has changed: the restart popup is shown instead of the switch.
  bool InterruptPlay(OutgameScreenDef NextScene);
  plat::Routine Execute(OutgameScreenDef NextScene);
};

class ChangeScenePostprocessor final : public plat::ui::Behaviour {
 public:
  const char* TypeName() const override { return "ChangeScenePostprocessor"; }
  plat::Routine Execute();
};

}  // namespace Lark
