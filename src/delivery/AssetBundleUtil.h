// Helpers around the downloaded bundle set: its local manifest, the version to download and
// the cache clear.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "delivery/agent/Enums.h"
#include "platform/res/Bundle.h"

namespace Lark {

// Holds no state but DownloadSize: the functions work on storage files, the AssetBundleResources
// loader and the DeliveryHost hooks.
struct AssetBundleUtil {
  using Bytes = plat::res::Bytes;

  static float DownloadSize;
  static const std::vector<std::string>& BuiltinSceneNames();

  // The caller has to adopt the returned bundle, as the loader's previous manifest is already
  // unloaded by then.
  static std::shared_ptr<plat::res::Bundle> LoadLocalManifestBundle();
  static std::shared_ptr<plat::res::Bundle> ExtractDecryptedAssetBundle(const Bytes& bytes);
  // Empty for a null bundle or for one that carries no manifest.
  static std::optional<plat::res::BundleManifest> LoadAssetBudnleManifest(
      const std::shared_ptr<plat::res::Bundle>& bundle);
  static void SaveLocalManifest(const Bytes& manifest_file);
  static std::optional<std::string> CreateDirectoryFromFilePath(const std::string& file_path);
  static std::optional<std::string> GetPlatformDirectoryName(
      halcyon::AssetBundleAgent::RuntimePlatform platform);
  static Bytes Decrypt(const Bytes& source);
  static std::string GetDownloadableResourceVersion();
  static bool ShouldDownloadOnTop();
  static void OnFinishedTopDownload(const std::string& downloaded_version);
  // Blocks until the copies of built-in bundles under way on a worker have ended.
  static void DeleteLocalCache();
  static bool IsBuiltinScene(const std::string& scene_name);
};

}  // namespace Lark
