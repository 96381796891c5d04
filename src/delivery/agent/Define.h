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
  // Files on their way in: downloads cut off mid-transfer (resumed from their bytes on the next
  // try) and what is written before it is renamed into place. Never a manifest entry.
  static constexpr const char* PartialFileDirectoryName = "___partial/";

  // The host names the persistent data directory before first use; unset, the working directory
  // stands in. Tests point it at a fresh folder each time.
  static void SetPersistentDataPath(const std::string& dir);
  // Persistent data directory joined with AssetStorageDirectory; ends with "/".
  static const std::string& StorageRootPath();
  static std::string LocalManifestPath() { return StorageRootPath() + ManifestFileName; }
  static std::string LocalMD5ManifestPath() { return StorageRootPath() + MD5ManifestFileName; }
  static std::string IsolatedFileRoot() { return StorageRootPath() + IsolatedFileDirectoryName; }
  static std::string PartialFileRoot() { return StorageRootPath() + PartialFileDirectoryName; }

  // The bundle holding resource path P: lower-case(P + "__ktd"); its asset: the last component
  // without the suffix; the bundle of scene S: "scene__" + lower-case(S).
  static std::string BundleNameOf(const std::string& resource_path);
  static std::string AssetNameOf(const std::string& bundle_name);
  static std::string SceneBundleName(const std::string& scene);
  // ASCII letters only: names are case-folded the same on every device.
  static std::string Lower(std::string s);
};

}  // namespace halcyon::AssetBundleAgent
