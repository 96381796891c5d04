// The built-in set's counterparts of AssetBundleUtil, on the package's bundle folder.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "delivery/agent/Enums.h"
#include "platform/res/Bundle.h"

namespace Lark {

// Only LoadLocalManifestBundle is specific to the built-in set; the other functions give the same
// results as their namesakes in AssetBundleUtil.
struct AssetBundleUtilBuiltIn {
  using Bytes = plat::res::Bytes;

  // A variable separate from AssetBundleUtil::DownloadSize, though both are defined in
  // AssetBundleUtil.cpp.
  static float DownloadSize;

  static std::shared_ptr<plat::res::Bundle> LoadLocalManifestBundle();
  static std::shared_ptr<plat::res::Bundle> ExtractDecryptedAssetBundle(const Bytes& bytes);
  static std::optional<plat::res::BundleManifest> LoadAssetBudnleManifest(
      const std::shared_ptr<plat::res::Bundle>& bundle);
  static std::optional<std::string> CreateDirectoryFromFilePath(const std::string& file_path);
  static std::optional<std::string> GetPlatformDirectoryName(
      halcyon::AssetBundleAgent::RuntimePlatform platform);
  static Bytes Decrypt(const Bytes& source);
  // The version of the downloadable set, not of the package's bundles.
  static std::string GetDownloadableResourceVersion();
};

}  // namespace Lark
