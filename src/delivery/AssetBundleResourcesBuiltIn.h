// Loader of the built-in bundle set (load type BuiltInEncrypt). Bundles are copied from the
// package into storage on first use; a downloaded file of the same name takes their place.
#pragma once

#include "delivery/BundleLoader.h"
#include "platform/core/Routine.h"

namespace Lark {

class AssetBundleResourcesBuiltIn : public BundleLoader {
 public:
  static AssetBundleResourcesBuiltIn& I();
  static void Reset();

  // A step routine: reads the package's engine manifest without blocking the frame.
  plat::Routine Initialize(OnFailed on_failed = {});
  std::shared_ptr<plat::res::Bundle> LoadAssetBundleFromStorage(
      const std::string& name, const OnFailed& on_failed = {}) override;
  // The copies into storage are written on a worker; this waits for those under way.
  static void WaitForStorageCopies();

 private:
  AssetBundleResourcesBuiltIn() : BundleLoader("AssetBundleBuiltIn") {}
};

}  // namespace Lark
