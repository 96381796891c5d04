// Loader of the downloaded bundle set in storage (load type DL).
#pragma once

#include "delivery/BundleLoader.h"

namespace Lark {

class AssetBundleResources : public BundleLoader {
 public:
  static AssetBundleResources& I();
  static void Reset();

  // Loads the local engine manifest; needs asset-bundle mode. `on_failed` when there is none.
  void Initialize(const OnFailed& on_failed = {});
  std::shared_ptr<plat::res::Bundle> LoadAssetBundleFromStorage(
      const std::string& name, const OnFailed& on_failed = {}) override;

 private:
  AssetBundleResources() : BundleLoader("AssetBundle") {}
};

}  // namespace Lark
