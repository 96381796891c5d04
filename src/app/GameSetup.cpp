#include "app/GameSetup.h"

#include <memory>

#include "app/SceneLoader.h"
#include "app/ServerHosts.h"
#include "app/SingletonRegistry.h"
#include "app/StartupViews.h"
#include "outgame/OutgameViews.h"
#include "platform/core/Engine.h"
#include "platform/net/HttpClient.h"
#include "platform/os/Device.h"
#include "platform/ui/SceneManager.h"
#include "platform/ui/World.h"

namespace Lark {

void InstallGame(plat::Engine& engine, const GameConfig& config) {
  plat::os::DesktopConfig dc;
  dc.data_dir = config.data_dir;
  dc.package_dir = config.package_dir;
  engine.Install<plat::os::Device>(std::make_unique<plat::os::DesktopDevice>(dc));
  if (!plat::net::HttpClient::Current()) plat::net::HttpClient::InstallInto(engine);
  if (!config.backend.empty()) ServerHosts::SetBase(config.backend);
  RegisterOutgameViews();
  RegisterStartupViews();
}

bool LoadLaunchScene(plat::Engine& engine) {
  auto* world = plat::ui::World::Of(&engine);
  if (!world) return false;
  return world->Scenes().LoadNow(SceneName(SceneDef::Launch));
}

void ShutdownGame() {
  SingletonRegistry::Reset();
}

}  // namespace Lark
