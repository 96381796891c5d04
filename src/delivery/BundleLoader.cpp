/*
 * Turns a resource path into a bundle name, gets that bundle into the cache and reads the asset
 * out of it. Adopt must have accepted a manifest before the asset reads return anything, since
 * they check Initialized first; the manifest then names the dependencies that LoadDependency opens
 * ahead of the bundle itself. Subclasses supply LoadAssetBundleFromStorage, which is called for
 * names not yet cached. LoadedABCache is the state that loading and unloading share, and it may be
 * absent until the first load.
 */
#include "delivery/BundleLoader.h"

#include "delivery/ABLogger.h"
#include "delivery/AssetBundleDefine.h"
#include "delivery/HogeUtil.h"
#include "platform/res/ResourceSource.h"

namespace Lark {

std::optional<plat::res::Bytes> BundleLoader::Load(const std::string& name,
                                                   plat::res::AssetType type) {
  if (!Initialized) return std::nullopt;
  std::string bundle = AssetBundleDefine::BundleNameOf(name);
  LoadDependency(bundle);
  if (!LoadedABCache) return std::nullopt;
  auto it = LoadedABCache->find(bundle);
  if (it == LoadedABCache->end() || !it->second) return std::nullopt;
  return it->second->Read(AssetBundleDefine::AssetNameOf(bundle), type);
}

std::optional<plat::res::Bytes> BundleLoader::LoadIgnoreDependency(const std::string& name,
                                                                   plat::res::AssetType type) {
  if (!Initialized) return std::nullopt;
  std::string bundle = AssetBundleDefine::BundleNameOf(name);
  if (!plat::res::IsSafeRelativePath(bundle)) return std::nullopt;
  if (!LoadedABCache) LoadedABCache.emplace();
  auto it = LoadedABCache->find(bundle);
  if (it == LoadedABCache->end()) {
    // The null of a failed open is stored too, which is why the readers test the pointer as well
    // as the entry. This method tries storage again only after the entry is erased.
    it = LoadedABCache->emplace(bundle, LoadAssetBundleFromStorage(bundle)).first;
    if (it->second) ++BundlesLoaded;
  }
  if (!it->second) return std::nullopt;
  return it->second->Read(AssetBundleDefine::AssetNameOf(bundle), type);
}

std::vector<std::pair<std::string, plat::res::Bytes>> BundleLoader::LoadAll(
    const std::string& name) {
  if (!Initialized) return {};
  std::string bundle = AssetBundleDefine::BundleNameOf(name);
  LoadDependency(bundle);
  if (!LoadedABCache) return {};
  auto it = LoadedABCache->find(bundle);
  if (it == LoadedABCache->end() || !it->second) return {};
  return it->second->ReadAll(plat::res::AssetType::Image);
}

void BundleLoader::LoadDependency(const std::string& root_bundle_name) {
  if (!LoadedABCache) LoadedABCache.emplace();
  std::vector<std::string> names;
  if (Manifest) names = Manifest->AllDependencies(root_bundle_name);
  // The root goes last, so that its dependencies are opened before it: for r depending on a and b
  // the order is a, b, r. Without a manifest only r is tried.
  names.push_back(root_bundle_name);
  for (const auto& name : names) {
    if (LoadedABCache->count(name)) continue;
    // Names from a manifest or from master data never leave the storage root.
    if (!plat::res::IsSafeRelativePath(name)) {
      ABLogger::LogError("アセットバンドルエラー" + name + "は不正な名前です");
      continue;
    }
    // A bundle that does not open is logged and left out of the cache, so the next call tries it
    // again; the remaining names are still loaded.
    if (auto b = LoadAssetBundleFromStorage(name)) {
      (*LoadedABCache)[name] = std::move(b);
      ++BundlesLoaded;
      ABLogger::Log("[" + tag_ + "]Loaded " + name);
    } else {
      ABLogger::LogError("アセットバンドルエラー" + name + "が存在しません");
    }
  }
}

std::optional<plat::res::Bytes> BundleLoader::ReadLoaded(const std::string& path,
                                                         plat::res::AssetType type) const {
  if (!Initialized || !LoadedABCache) return std::nullopt;
  std::string bundle = AssetBundleDefine::BundleNameOf(path);
  auto it = LoadedABCache->find(bundle);
  if (it == LoadedABCache->end() || !it->second) return std::nullopt;
  return it->second->Read(AssetBundleDefine::AssetNameOf(bundle), type);
}

void BundleLoader::LoadSceneAssetBundle(const std::string& scene_name) {
  LoadDependency(AssetBundleDefine::SceneBundleName(scene_name));
}

void BundleLoader::Unload(const std::string& bundle_name) {
  if (!Initialized || !LoadedABCache) return;
  // Assets are copied out on load, so what was already handed out stays valid.
  LoadedABCache->erase(bundle_name);
}

// Empties the cache but leaves the manifest and Initialized as they are, so later loads open
// bundles from storage again. The argument has no effect.
void BundleLoader::UnloadAll(bool) {
  ABLogger::Log("[" + tag_ + "]Start unload all");
  if (LoadedABCache) {
    LoadedABCache->clear();
    ABLogger::Log("[" + tag_ + "]Finished unload all");
  }
}

void BundleLoader::UnloadManifestBundle() {
  if (!ManifestBundle) return;
  ManifestBundle.reset();
  Manifest.reset();
  // Stops the asset reads and lets AssetBundleResources::Initialize run again, which returns at
  // once while the flag is set. The bundle cache is kept.
  Initialized = false;
}

bool BundleLoader::Adopt(std::shared_ptr<plat::res::Bundle> manifest_bundle) {
  if (!manifest_bundle) return false;
  auto m = manifest_bundle->Manifest();
  if (!m) return false;
  // Members change only after both checks pass, so a rejected bundle leaves the current manifest
  // in use.
  ManifestBundle = std::move(manifest_bundle);
  Manifest = std::move(m);
  Initialized = true;
  return true;
}

std::shared_ptr<plat::res::Bundle> BundleLoader::OpenScrambled(const std::string& path,
                                                               const OnFailed& on_failed) {
  auto bytes = plat::res::ReadFile(path);
  if (bytes) {
    auto b = plat::res::Bundle::FromMemory(HogeUtil::DeHoge(*bytes));
    if (b) return std::move(b).value();
    ABLogger::LogWarning(path + ": " + b.error());
  }
  if (on_failed) on_failed();
  return nullptr;
}

}  // namespace Lark
