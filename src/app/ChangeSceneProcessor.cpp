#include "app/ChangeSceneProcessor.h"

#include <memory>

#include "app/KTGameManager.h"
#include "outgame/ads/OutgameAds.h"

namespace Lark {

bool ChangeScenePreprocessor::InterruptPlay(OutgameScreenDef NextScene) {
  if (NextScene == OutgameScreenDef::Loading || !KM::I().IsDateUpdated(true)) return false;
  KM::I().ShowDateUpdatedPopup([] { KM::I().Reboot(); });
  return true;
}

plat::Routine ChangeScenePreprocessor::Execute(OutgameScreenDef) {
  OutgameAds::HideFullScreenAd();
  OutgameAds::HideRectangleBanner();
  co_await plat::Frames(2);
}

plat::Routine ChangeScenePostprocessor::Execute() {
  // The game manager's routine may outlive this component (a scene load in between).
  auto done = std::make_shared<bool>(false);
  KM::I().ExecuteSyncServerData(true, false, [done](bool) { *done = true; });
  plat::Until synced([done] { return *done; });  // named: see WaitForAnimation
  co_await synced;
  co_await plat::NextFrame();
}

}  // namespace Lark
