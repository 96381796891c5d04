// Where the download library keeps bundles on the device and what its files are called.
#pragma once

#include <string>

namespace halcyon::AssetBundleAgent {

struct Define {
  static constexpr const char* AssetStorageDirectory = "___data/";
  static constexpr const char* ManifestFileName = "Map";
  static constexpr const char* MD5ManifestFileName = "KTMap";
  static constexpr const char* AssetBundleSuffix = "__ktd";
  static constexpr const char* AssetBundleScenePrefix = "scene__";
  static constexpr const char* AssetBundleTexturePackerPrefix = "t_p__";
  static constexpr const char* IsolatedFileDirectoryName = "iso/";

  // The host names the persistent data directory before first use; unset, the working directory
  // stands in. Tests point it at a fresh folder each time.
  static void SetPersistentDataPath(const std::string& dir);
  // Persistent data directory joined with AssetStorageDirectory; ends with "/".
  static const std::string& StorageRootPath();
  static std::string LocalManifestPath() { return StorageRootPath() + ManifestFileName; }
  static std::string LocalMD5ManifestPath() { return StorageRootPath() + MD5ManifestFileName; }
  static std::string IsolatedFileRoot() { return StorageRootPath() + IsolatedFileDirectoryName; }
};

}  // namespace halcyon::AssetBundleAgent
