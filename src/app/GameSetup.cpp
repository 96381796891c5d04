/*
 * Connects the engine, the game's services and its views. InstallGame sets up the device and
 * network, copies the configuration, fills the hook tables through which the data and delivery
 * layers call the game, and registers the views. InstallGameResources supplies the built-in files,
 * and LoadLaunchScene then opens the title. The hooks are mostly lambdas that look up their target
 * when called, so wiring them does not need the player data to be loaded yet.
 */
#include "app/GameSetup.h"

#include <memory>

#include "app/DevSettings.h"
#include "app/KTGameManager.h"
#include "app/LanchLoadingScreen.h"
#include "app/SceneLoader.h"
#include "app/StartupViews.h"
#include "common/KTAppVersion.h"
#include "common/ServerHosts.h"
#include "common/SingletonRegistry.h"
#include "data/DataHost.h"
#include "data/KTDataManager.h"
#include "data/SecureStoreUtility.h"
#include "delivery/AssetBundleDefine.h"
#include "delivery/DeliveryHost.h"
#include "delivery/HogeUtil.h"
#include "delivery/KTResourceCommon.h"
#include "delivery/ResourceDownloadFlow.h"
#include "migration/DataMigrationData.h"
#include "migration/DataMigrationEntry.h"
#include "migration/MigrationViews.h"
#include "outgame/OutgameViews.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/os/Device.h"
#include "platform/res/ResourceSource.h"
#include "platform/ui/Node.h"
#include "platform/ui/SceneManager.h"
#include "platform/ui/World.h"
#include "story/StoryStarter.h"
#include "story/StoryViews.h"

namespace Lark {

namespace {

// The first folder that has the path.
class FolderChain final : public plat::res::ResourceSource {
 public:
  explicit FolderChain(const std::vector<std::string>& roots) {
    // The order given is the order of search.
    for (const auto& r : roots) folders_.emplace_back(r);
  }
  // With folders A and B, a path found in both comes from A, and B is read only when A has no such
  // file. Nothing is returned when no folder has it.
  std::optional<plat::res::Bytes> Read(std::string_view path, plat::res::AssetType type) override {
    for (auto& f : folders_) {
      if (auto bytes = f.Read(path, type)) return bytes;
    }
    return std::nullopt;
  }

 private:
  std::vector<plat::res::FolderSource> folders_;
};

// Takes the data and package folders from the device, so the device must be installed first.
void WireDelivery(const plat::os::Device& device) {
  AssetBundleDefine::Configure(device.DataDir(), device.PackageDir());
  // The key comes from the data file the boot copies into the data directory.
  HogeUtil::SetKeySource([] { return static_cast<int32_t>(SecureStoreUtility::GetABCryptKey()); });
  auto& h = DeliveryHost::I();
  h.IsAssetBundleMode = [] {
    // A game manager that does not exist counts as not being in asset bundle mode.
    auto* gm = KTGameManager::Instance();
    return gm && gm->IsAssetBundleMode;
  };
  h.ShowDebugPop = [](const std::string& title, const std::string& content) {
    KM::I().ShowDebugPop(title, content);
  };
  h.GetAppVersion = [] { return KTAppVersion::GetAppVersion(); };
  h.ReleasedResourceList = [] {
    std::vector<ReleasedResource> list;
    // Copies the Android version of each row into the delivery layer's own type, so that layer
    // does not depend on the master data's classes.
    for (const auto& r : KD::M().ReleasedResourceList)
      list.push_back({r.AppVersion, r.AndroidResVersion});
    return list;
  };
  h.GetCurrentResourceVersion = [] { return KD::M().PlayerEntity.Peek().CurrentResourceVersion; };
  // This changes the cached row alone; SavePlayerData below is the separate step that writes it,
  // and any result but 0 is a failure.
  h.SetCurrentResourceVersion = [](const std::string& v) {
    KD::M().PlayerEntity.Value().CurrentResourceVersion = v;
  };
  h.SavePlayerData = [] {
    if (KD::M().SavePlayerData() != 0)
      plat::log::Error("the player's resource version could not be saved");
  };
  // The prologue of a first start reads while the list the title prepared downloads.
  StoryStarter::SetPrologueDownload([](StoryStarter& starter) {
    // The download may finish after the story scene has gone. The callback therefore tests the
    // node reference before using the raw pointer to the starter.
    plat::ui::NodeRef alive = starter.GetNode().Ref();
    ResourceDownloadFlow::StartForPrologue(MakeDownloadView(starter.LoadingScreen()),
                                           [alive, s = &starter] {
                                             if (alive) s->CanShowLoading = false;
                                           });
  });
}

// The data layer's calls into the game manager, made on demand as before.
void WireData() {
  // Each hook reaches the manager through KM::I() at the time of the call, so none of them holds a
  // pointer that a reset could leave dangling.
  auto& h = DataHost::I();
  h.IsAppVersionUp = [] { return KM::I().IsAppVersionUp(); };
  h.HasMasterCache = [] { return KM::I().HasMasterCashe; };
  h.InitGame = [] { return KM::I().Init(); };
  h.CompleteInitialization = [] { KM::I().CompleteInitialization(); };
  h.ShowNetworkErrorPop = [](std::function<void()> onHidden) {
    KM::I().ShowNetworkErrorPop(std::move(onHidden));
  };
  WireMigrationIntoData();
}

}  // namespace

// Call this before loading the launch scene, which needs the registered views and the hooks. Empty
// strings in the configuration leave the package folder, server and storage defaults as they are,
// while the developer settings are copied even when empty.
void InstallGame(plat::Engine& engine, const GameConfig& config) {
  plat::os::DesktopConfig dc = KTAppVersion::BuildDesktopConfig(config.data_dir);
  if (!config.package_dir.empty()) dc.package_dir = config.package_dir;
  auto& device = engine.Install<plat::os::Device>(std::make_unique<plat::os::DesktopDevice>(dc));
  // A client that is already current is kept, so a caller can put its own in place beforehand.
  if (!plat::net::HttpClient::Current()) plat::net::HttpClient::InstallInto(engine);
  if (!config.backend.empty()) ServerHosts::SetBase(config.backend);
  if (!config.storage.empty()) DataMigrationData::SetStorageUrl(config.storage);
  DevSettings::Get().scenario_watch_dir = config.scenario_watch_dir;
  DevSettings::Get().open_scene = config.open_scene;
  DevSettings::Get().skip_download = config.skip_download;
  DevSettings::Get().skip_tutorial = config.skip_tutorial;
  WireData();
  WireDelivery(device);
  RegisterOutgameViews();
  RegisterStartupViews();
  RegisterStoryViews();
  RegisterMigrationViews();
}

// The chain is shared with the resource loader, which keeps it alive after this returns. The
// source is set before the loader is installed in the engine, so the first request already finds
// it.
void InstallGameResources(const std::vector<std::string>& builtin_folders) {
  KTResourceCommon::SetBuiltinSource(std::make_shared<FolderChain>(builtin_folders));
  KTResourceCommon::InstallAsEngineLoader();
}

// Returns false when the engine has no world, and otherwise whether the scene loaded.
bool LoadLaunchScene(plat::Engine& engine) {
  auto* world = plat::ui::World::Of(&engine);
  if (!world) return false;
  return world->Scenes().LoadNow(SceneName(SceneDef::Launch));
}

void ShutdownGame() {
  // With them go the delivery and data hooks that reach into them.
  SingletonRegistry::Reset();
}

}  // namespace Lark
