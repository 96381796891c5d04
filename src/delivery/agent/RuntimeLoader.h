// The download library's runtime side: the local engine manifest, a cache of loaded bundles
// with their dependencies loaded first, and isolated files. The bundle rules are the game's
// own loader's (BundleLoader); only where a file comes from and its key differ: the storage
// root, descrambled with the library key, and isolated files as stored.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/res/Bundle.h"

namespace halcyon::AssetBundleAgent {

struct RuntimeLoader {
  using Bytes = plat::res::Bytes;
  using OnFailed = std::function<void()>;

  // Nothing without asset-bundle mode; `on_failed` when there is no usable local manifest.
  static void Initialize(const OnFailed& on_failed = {});
  static bool Initialized();
  // A flag for hosts; nothing here reads it.
  static bool DownloadCompleted();
  static void SetDownloadCompleted(bool done);

  static std::optional<Bytes> Load(const std::string& name,
                                   plat::res::AssetType type = plat::res::AssetType::Any);
  // Every image of the bundle of `name`.
  static std::vector<std::pair<std::string, Bytes>> LoadAll(const std::string& name);
  static void LoadDependency(const std::string& root_asset_name);
  // A failed storage read is remembered: later calls do not read storage again.
  static std::optional<Bytes> LoadIgnoreDependency(
      const std::string& name, plat::res::AssetType type = plat::res::AssetType::Any);
  static void LoadSceneAssetBundle(const std::string& scene_name);
  static std::shared_ptr<plat::res::Bundle> LoadAssetBundleFromStorage(
      const std::string& name, const OnFailed& on_failed = {});
  static void UnloadAll();
  static void Unload(const std::string& bundle_name);
  static void UnloadManifestBundle();
  // How many bundles were opened from storage (a test hook).
  static int BundlesLoaded();

  // The asset named lower-case(last component of `path`) of the unscrambled bundle stored at
  // IsolatedFileRoot + `path`; a file that does not open is remembered as empty.
  static std::optional<Bytes> LoadIsolatedFile(
      const std::string& path, plat::res::AssetType type = plat::res::AssetType::Any);
  static void UnloadIsolatedCache();
};

}  // namespace halcyon::AssetBundleAgent
