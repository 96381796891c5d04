#include "delivery/AssetBundleResources.h"

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <set>

#include "common/SingletonRegistry.h"
#include "delivery/ABLogger.h"
#include "delivery/AssetBundleDefine.h"
#include "delivery/AssetBundleResourcesBuiltIn.h"
#include "delivery/AssetBundleUtil.h"
#include "delivery/AssetBundleUtilBuiltIn.h"
#include "delivery/DeliveryHost.h"
#include "delivery/HogeUtil.h"
#include "delivery/agent/MD5Manifest.h"
#include "delivery/agent/RuntimeUtil.h"
#include "platform/core/Engine.h"
#include "platform/core/MainThread.h"
#include "platform/core/OffFrame.h"
#include "platform/core/WorkerPool.h"
#include "platform/os/AtomicFile.h"
#include "platform/res/ResourceSource.h"

namespace Lark {

namespace {
struct DlHolder {
  std::unique_ptr<AssetBundleResources> p;
};
struct BuiltInHolder {
  std::unique_ptr<AssetBundleResourcesBuiltIn> p;
};
// The copies of built-in bundles into storage still being written on a worker, by target.
struct StorageCopies {
  std::mutex mutex;
  std::condition_variable done;
  std::set<std::string> pending;
};
struct CopiesHolder {
  std::shared_ptr<StorageCopies> p = std::make_shared<StorageCopies>();
};
std::shared_ptr<StorageCopies> Copies() {
  return SingletonRegistry::Get().Slot<CopiesHolder>().p;
}
// The stored copy is only a cache of the package's file: a file that took its place meanwhile
// (a download of the same name) wins, and a failed copy is made again at the next load.
plat::Result<bool> CopyIntoStorage(const std::string& file, const plat::res::Bytes& bytes) {
  return halcyon::AssetBundleAgent::RuntimeUtil::WriteFileUnlessPresent(file, bytes);
}
void CopyLater(const std::string& name, const std::string& file, plat::res::Bytes bytes) {
  auto finish = [name](const plat::Result<bool>& r) {
    if (!r)
      ABLogger::LogWarning("the built-in bundle " + name +
                           " could not be copied into storage: " + r.error());
  };
  auto* engine = plat::Engine::Current();
  auto copies = Copies();
  {
    std::lock_guard lock(copies->mutex);
    if (!engine || !copies->pending.insert(file).second) {
      if (!engine) finish(CopyIntoStorage(file, bytes));
      return;
    }
  }
  // Its flushes would hold the frame for as long as the disk is busy.
  engine->Workers().Run([copies, file, finish, bytes = std::move(bytes)] {
    auto r = CopyIntoStorage(file, bytes);
    if (!r) plat::MainThread::Post([finish, r] { finish(r); });
    std::lock_guard lock(copies->mutex);
    copies->pending.erase(file);
    copies->done.notify_all();
    return true;
  });
}
std::unique_ptr<AssetBundleResources>& DlSlot() {
  return SingletonRegistry::Get().Slot<DlHolder>().p;
}
std::unique_ptr<AssetBundleResourcesBuiltIn>& BuiltInSlot() {
  return SingletonRegistry::Get().Slot<BuiltInHolder>().p;
}
bool AssetBundleMode() {
  auto& h = DeliveryHost::I();
  return h.IsAssetBundleMode && h.IsAssetBundleMode();
}
}  // namespace

AssetBundleResources& AssetBundleResources::I() {
  if (!DlSlot()) DlSlot().reset(new AssetBundleResources());
  return *DlSlot();
}
void AssetBundleResources::Reset() {
  DlSlot().reset();
}

void AssetBundleResources::Initialize(const OnFailed& on_failed) {
  if (!AssetBundleMode() || Initialized) return;
  UnloadAll(false);
  LoadedABCache.emplace();
  auto bundle = AssetBundleUtil::LoadLocalManifestBundle();
  if (!Adopt(std::move(bundle))) {
    if (on_failed) on_failed();
  }
}

std::shared_ptr<plat::res::Bundle> AssetBundleResources::LoadAssetBundleFromStorage(
    const std::string& name, const OnFailed& on_failed) {
  return OpenScrambled(AssetBundleDefine::StorageRootPath() + name, on_failed);
}

AssetBundleResourcesBuiltIn& AssetBundleResourcesBuiltIn::I() {
  if (!BuiltInSlot()) BuiltInSlot().reset(new AssetBundleResourcesBuiltIn());
  return *BuiltInSlot();
}
void AssetBundleResourcesBuiltIn::Reset() {
  BuiltInSlot().reset();
}

void AssetBundleResourcesBuiltIn::WaitForStorageCopies() {
  auto copies = Copies();
  std::unique_lock lock(copies->mutex);
  copies->done.wait(lock, [&] { return copies->pending.empty(); });
}

plat::Routine AssetBundleResourcesBuiltIn::Initialize(OnFailed on_failed) {
  // Run at every boot, before anything downloads: what a killed download or copy left in the
  // bundle storage goes (the received parts of cut-off downloads stay for the next try). A
  // bundle the complete set lists keeps its place even when its name ends in ".tmp".
  const std::string root = AssetBundleDefine::StorageRootPath();
  WaitForStorageCopies();  // their temporaries are not stale
  std::map<std::string, std::string> listed;
  if (auto md5 = plat::res::ReadFile(AssetBundleDefine::LocalMD5ManifestPath()))
    listed = halcyon::AssetBundleAgent::ParseLocalMD5Manifest(*md5);
  auto is_listed = [&](const std::string& path) {
    return path.starts_with(root) && listed.count(path.substr(root.size()));
  };
  if (int stale = plat::os::RemoveStaleTemporaries(root, true, is_listed))
    ABLogger::Log("removed " + std::to_string(stale) +
                  " stale temporaries from the bundle storage");
  UnloadAll(false);
  LoadedABCache.emplace();
  UnloadManifestBundle();
  std::string path = AssetBundleDefine::BuiltInManifestPath();
  auto pending = plat::RunOffFrame([path] { return plat::res::ReadFile(path); });
  std::optional<plat::res::Bytes> bytes = co_await pending;
  if (bytes && Adopt(AssetBundleUtilBuiltIn::ExtractDecryptedAssetBundle(*bytes))) co_return;
  if (on_failed) on_failed();
}

std::shared_ptr<plat::res::Bundle> AssetBundleResourcesBuiltIn::LoadAssetBundleFromStorage(
    const std::string& name, const OnFailed& on_failed) {
  std::string file = AssetBundleDefine::StorageRootPath() + name;
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) {
    if (auto stored = OpenScrambled(file, {})) return stored;
    // A damaged stored copy would fail at every later start: it goes, and the package's bundle
    // is copied again.
    ABLogger::LogWarning("the stored copy of the built-in bundle " + name +
                         " does not open; copying it again");
    std::filesystem::remove(file, ec);
  }
  AssetBundleUtilBuiltIn::CreateDirectoryFromFilePath(file);
  // The copy is made only from a complete read of a bundle that opens, through the atomic
  // writer: a damaged package file never settles in storage, where it would outlive a mended
  // package.
  const std::string from = AssetBundleDefine::BuiltInRootPath() + name;
  auto packaged = plat::res::ReadFile(from);
  std::shared_ptr<plat::res::Bundle> bundle;
  if (packaged) {
    auto opened = plat::res::Bundle::FromMemory(HogeUtil::DeHoge(*packaged));
    if (opened)
      bundle = std::move(opened).value();
    else
      ABLogger::LogWarning(from + ": " + opened.error());
  }
  if (!bundle) {
    if (on_failed) on_failed();
    return nullptr;
  }
  CopyLater(name, file, std::move(*packaged));
  return bundle;
}

}  // namespace Lark
