/*
 * Gives the game static access to one shared loader state kept in the singleton registry: the
 * bundle loader, the download-completed flag and the cache of isolated files. Initialize drops
 * what was loaded, starts an empty cache and hands the descrambled local manifest bundle to the
 * loader, so it has to run again after a download replaces the files. Bundle calls then go to the
 * loader, which comes back to storage through its override. Isolated files take a separate path
 * with their own cache and no descrambling.
 */
#include "delivery/agent/RuntimeLoader.h"

#include "common/SingletonRegistry.h"
#include "delivery/BundleLoader.h"
#include "delivery/DeliveryHost.h"
#include "delivery/agent/Define.h"
#include "delivery/agent/RuntimeUtil.h"
#include "platform/res/ResourceSource.h"

namespace halcyon::AssetBundleAgent {

namespace {

class StorageLoader final : public Lark::BundleLoader {
 public:
  StorageLoader() : BundleLoader("RuntimeLoader") {}
  // An unsafe name, an unreadable file and bytes that do not open as a bundle all end the same
  // way: `on_failed` runs once, if set, and null is returned.
  std::shared_ptr<plat::res::Bundle> LoadAssetBundleFromStorage(
      const std::string& name, const OnFailed& on_failed) override {
    if (plat::res::IsSafeRelativePath(name)) {
      if (auto bytes = plat::res::ReadFile(Define::StorageRootPath() + name)) {
        if (auto b = RuntimeUtil::ExtractDecryptedAssetBundle(*bytes)) return b;
      }
    }
    if (on_failed) on_failed();
    return nullptr;
  }
  // Passes the manifest bundle on to the base loader; false tells Initialize that there is no
  // usable manifest.
  bool Take(std::shared_ptr<plat::res::Bundle> manifest_bundle) {
    return Adopt(std::move(manifest_bundle));
  }
};

struct State {
  StorageLoader loader;
  bool download_completed = false;
  std::map<std::string, std::shared_ptr<plat::res::Bundle>> isolated;
};

State& S() {
  return Lark::SingletonRegistry::Get().Slot<State>();
}

}  // namespace

void RuntimeLoader::Initialize(const OnFailed& on_failed) {
  auto& h = Lark::DeliveryHost::I();
  // An unset mode hook counts as mode off, so nothing is unloaded or reported.
  if (!h.IsAssetBundleMode || !h.IsAssetBundleMode()) return;
  UnloadAll();
  auto& l = S().loader;
  // The fresh cache has to exist before the manifest is taken; UnloadAll treats a loader without
  // one as having nothing to release.
  l.LoadedABCache.emplace();
  if (!l.Take(RuntimeUtil::LoadLocalManifestBundle()) && on_failed) on_failed();
}

bool RuntimeLoader::Initialized() {
  return S().loader.Initialized;
}

bool RuntimeLoader::DownloadCompleted() {
  return S().download_completed;
}

void RuntimeLoader::SetDownloadCompleted(bool done) {
  S().download_completed = done;
}

std::optional<RuntimeLoader::Bytes> RuntimeLoader::Load(const std::string& name,
                                                        plat::res::AssetType type) {
  return S().loader.Load(name, type);
}

std::vector<std::pair<std::string, RuntimeLoader::Bytes>> RuntimeLoader::LoadAll(
    const std::string& name) {
  return S().loader.LoadAll(name);
}

void RuntimeLoader::LoadDependency(const std::string& root_asset_name) {
  S().loader.LoadDependency(root_asset_name);
}

std::optional<RuntimeLoader::Bytes> RuntimeLoader::LoadIgnoreDependency(const std::string& name,
                                                                        plat::res::AssetType type) {
  return S().loader.LoadIgnoreDependency(name, type);
}

void RuntimeLoader::LoadSceneAssetBundle(const std::string& scene_name) {
  S().loader.LoadSceneAssetBundle(scene_name);
}

std::shared_ptr<plat::res::Bundle> RuntimeLoader::LoadAssetBundleFromStorage(
    const std::string& name, const OnFailed& on_failed) {
  return S().loader.LoadAssetBundleFromStorage(name, on_failed);
}

void RuntimeLoader::UnloadAll() {
  auto& l = S().loader;
  // Makes a call before the first successful Initialize harmless, which Initialize itself relies
  // on. The isolated cache is left alone; UnloadIsolatedCache clears that.
  if (!l.Initialized || !l.LoadedABCache) return;
  l.UnloadAll(true);
}

void RuntimeLoader::Unload(const std::string& bundle_name) {
  S().loader.Unload(bundle_name);
}

void RuntimeLoader::UnloadManifestBundle() {
  S().loader.UnloadManifestBundle();
}

int RuntimeLoader::BundlesLoaded() {
  return S().loader.BundlesLoaded;
}

// The cache is keyed by the whole path while the asset is looked up by its last component:
// "ui/Title.PNG" opens that file once and then reads "title.png" from it.
std::optional<RuntimeLoader::Bytes> RuntimeLoader::LoadIsolatedFile(const std::string& path,
                                                                    plat::res::AssetType type) {
  auto& cache = S().isolated;
  auto it = cache.find(path);
  if (it == cache.end()) {
    std::shared_ptr<plat::res::Bundle> bundle;
    if (plat::res::IsSafeRelativePath(path)) {
      if (auto b = plat::res::Bundle::FromFile(Define::IsolatedFileRoot() + path))
        bundle = std::move(b).value();
    }
    // A null bundle is stored for an unsafe path or a failed open, so later calls return nothing
    // without touching the disk.
    it = cache.emplace(path, std::move(bundle)).first;
  }
  if (!it->second) return std::nullopt;
  auto slash = path.rfind('/');
  return it->second->Read(Define::Lower(slash == std::string::npos ? path : path.substr(slash + 1)),
                          type);
}

void RuntimeLoader::UnloadIsolatedCache() {
  // Also forgets the remembered failures, so a file that arrived since then can be opened.
  S().isolated.clear();
}

}  // namespace halcyon::AssetBundleAgent
