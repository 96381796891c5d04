// What the downloaded and the built-in bundle loaders share: the engine manifest, the cache of
// loaded bundles, dependencies loaded before the bundle that needs them, and unloading. They
// differ only in where a bundle's file comes from.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/res/Bundle.h"

namespace Lark {

class BundleLoader {
 public:
  using Bytes = plat::res::Bytes;
  using OnFailed = std::function<void()>;

  explicit BundleLoader(std::string log_tag) : tag_(std::move(log_tag)) {}
  virtual ~BundleLoader() = default;

  bool Initialized = false;
  std::optional<std::map<std::string, std::shared_ptr<plat::res::Bundle>>> LoadedABCache;
  std::shared_ptr<plat::res::Bundle> ManifestBundle;
  std::optional<plat::res::BundleManifest> Manifest;
  // Bundles opened from storage since start (a test hook).
  int BundlesLoaded = 0;

  std::optional<Bytes> Load(const std::string& name, plat::res::AssetType type);
  std::optional<Bytes> LoadIgnoreDependency(const std::string& name, plat::res::AssetType type);
  // Every image of the bundle of `name`.
  std::vector<std::pair<std::string, Bytes>> LoadAll(const std::string& name);
  void LoadDependency(const std::string& root_bundle_name);
  // The asset at `path` when its bundle is already loaded; never opens one. A loaded view's
  // pictures and nested views resolve this way, from the set the view came from.
  std::optional<Bytes> ReadLoaded(const std::string& path, plat::res::AssetType type) const;
  void LoadSceneAssetBundle(const std::string& scene_name);
  virtual std::shared_ptr<plat::res::Bundle> LoadAssetBundleFromStorage(
      const std::string& name, const OnFailed& on_failed = {}) = 0;

  void Unload(const std::string& bundle_name);
  void UnloadAll(bool unload_all_loaded_objects);
  void UnloadManifestBundle();

 protected:
  // Takes a loaded manifest bundle; false when it carries no manifest.
  bool Adopt(std::shared_ptr<plat::res::Bundle> manifest_bundle);
  // Reads, descrambles and opens a bundle file.
  static std::shared_ptr<plat::res::Bundle> OpenScrambled(const std::string& path,
                                                          const OnFailed& on_failed);

 private:
  std::string tag_;
};

}  // namespace Lark
