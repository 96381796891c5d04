// The game's storage names for bundles: downloaded ones under the persistent data directory
// (the download library's one storage root), built-in ones in the package.
#pragma once

#include <string>

#include "delivery/agent/Define.h"

namespace Lark {

struct AssetBundleDefine {
  using AgentDefine = halcyon::AssetBundleAgent::Define;
  static constexpr const char* AssetStorageDirectory = AgentDefine::AssetStorageDirectory;
  static constexpr const char* ManifestFileName = AgentDefine::ManifestFileName;
  static constexpr const char* MD5ManifestFileName = AgentDefine::MD5ManifestFileName;
  static constexpr const char* BuiltInManifestFileName = "LocalMap";
  static constexpr const char* BuiltInMD5ManifestFileName = "LocalKTMap";
  static constexpr const char* AssetBundleSuffix = AgentDefine::AssetBundleSuffix;
  static constexpr const char* AssetBundleScenePrefix = AgentDefine::AssetBundleScenePrefix;
  static constexpr const char* AssetBundleTexturePackerPrefix =
      AgentDefine::AssetBundleTexturePackerPrefix;

  // Set by the boot before first use: the persistent data directory and the package's
  // streaming-assets directory; unset, the working directory stands in for both.
  static void Configure(const std::string& persistent_data_dir, const std::string& streaming_dir);
  static const std::string& StorageRootPath() { return AgentDefine::StorageRootPath(); }
  static const std::string& BuiltInRootPath();
  static std::string LocalManifestPath() { return StorageRootPath() + ManifestFileName; }
  static std::string LocalMD5ManifestPath() { return StorageRootPath() + MD5ManifestFileName; }
  static std::string BuiltInManifestPath() { return BuiltInRootPath() + BuiltInManifestFileName; }
  static std::string BuiltInMD5ManifestPath() {
    return BuiltInRootPath() + BuiltInMD5ManifestFileName;
  }

  // The bundle holding resource path P: lower-case(P + "__ktd"); its asset: the last component.
  static std::string BundleNameOf(const std::string& resource_path) {
    return AgentDefine::BundleNameOf(resource_path);
  }
  static std::string AssetNameOf(const std::string& bundle_name) {
    return AgentDefine::AssetNameOf(bundle_name);
  }
  static std::string SceneBundleName(const std::string& scene) {
    return AgentDefine::SceneBundleName(scene);
  }
};

}  // namespace Lark
