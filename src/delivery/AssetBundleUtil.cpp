/*
 * Opens the manifest bundles of the downloaded and the built-in set, and carries out the version,
 * save and cache-clear steps around them. File bytes are descrambled by HogeUtil and then opened
 * as a bundle; both sets share that path and differ in the file they start from. Much of the rest
 * forwards to the download library's RuntimeUtil, so the game and the library use one
 * implementation. A manifest that cannot be opened comes back as null.
 */
#include "delivery/AssetBundleUtil.h"

#include <filesystem>

#include "delivery/ABLogger.h"
#include "delivery/AssetBundleDefine.h"
#include "delivery/AssetBundleResources.h"
#include "delivery/AssetBundleResourcesBuiltIn.h"
#include "delivery/AssetBundleUtilBuiltIn.h"
#include "delivery/DeliveryHost.h"
#include "delivery/HogeUtil.h"
#include "delivery/agent/RuntimeUtil.h"
#include "platform/res/ResourceSource.h"

namespace Lark {

namespace agent = halcyon::AssetBundleAgent;

float AssetBundleUtil::DownloadSize = 0;
float AssetBundleUtilBuiltIn::DownloadSize = 0;

namespace {
std::shared_ptr<plat::res::Bundle> OpenManifestFile(const std::string& path) {
  auto bytes = plat::res::ReadFile(path);
  // Null stands for an unreadable file as well as for bytes that do not open as a bundle; only the
  // second case is logged here.
  if (!bytes) return nullptr;
  return AssetBundleUtil::ExtractDecryptedAssetBundle(*bytes);
}
}  // namespace

const std::vector<std::string>& AssetBundleUtil::BuiltinSceneNames() {
  return agent::RuntimeUtil::BuiltinSceneNames();
}

std::shared_ptr<plat::res::Bundle> AssetBundleUtil::LoadLocalManifestBundle() {
  std::error_code ec;
  if (!std::filesystem::exists(AssetBundleDefine::LocalManifestPath(), ec)) return nullptr;
  // The file check comes first, so a missing manifest leaves the loader's current one in place.
  // Past this point the old manifest and the loader's Initialized flag are gone, even if the new
  // file then fails to open.
  AssetBundleResources::I().UnloadManifestBundle();
  return OpenManifestFile(AssetBundleDefine::LocalManifestPath());
}

std::shared_ptr<plat::res::Bundle> AssetBundleUtil::ExtractDecryptedAssetBundle(
    const Bytes& bytes) {
  auto b = plat::res::Bundle::FromMemory(HogeUtil::DeHoge(bytes));
  if (!b) {
    ABLogger::LogWarning(b.error());
    return nullptr;
  }
  return std::move(b).value();
}

std::optional<plat::res::BundleManifest> AssetBundleUtil::LoadAssetBudnleManifest(
    const std::shared_ptr<plat::res::Bundle>& bundle) {
  // Null is accepted so that the result of a failed load can be passed straight in.
  if (!bundle) return std::nullopt;
  return bundle->Manifest();
}

// The bytes are written as given, so they must still be scrambled: LoadLocalManifestBundle
// descrambles what it reads back. A failed write is logged and not reported to the caller.
void AssetBundleUtil::SaveLocalManifest(const Bytes& manifest_file) {
  std::string path = AssetBundleDefine::LocalManifestPath();
  CreateDirectoryFromFilePath(path);
  if (!agent::RuntimeUtil::WriteFileAtomically(path, manifest_file))
    ABLogger::LogError("アセットバンドルエラー" +
                       std::string("マニフェストファイルの保存に失敗しました\n") + path);
}

std::optional<std::string> AssetBundleUtil::CreateDirectoryFromFilePath(
    const std::string& file_path) {
  return agent::RuntimeUtil::CreateDirectoryFromFilePath(file_path);
}

std::optional<std::string> AssetBundleUtil::GetPlatformDirectoryName(
    agent::RuntimePlatform platform) {
  return agent::RuntimeUtil::GetPlatformDirectoryName(platform);
}

AssetBundleUtil::Bytes AssetBundleUtil::Decrypt(const Bytes& source) {
  return HogeUtil::DeHoge(source);
}

// The game and the library decide alike from the same host state.
std::string AssetBundleUtil::GetDownloadableResourceVersion() {
  return agent::RuntimeUtil::GetDownloadableResourceVersion();
}

bool AssetBundleUtil::ShouldDownloadOnTop() {
  return agent::RuntimeUtil::ShouldDownloadOnTop();
}

void AssetBundleUtil::OnFinishedTopDownload(const std::string& downloaded_version) {
  auto& h = DeliveryHost::I();
  // The version is set before the save, so that the saved player data can include it. Either hook
  // may be unset.
  if (h.SetCurrentResourceVersion) h.SetCurrentResourceVersion(downloaded_version);
  if (h.SavePlayerData) h.SavePlayerData();
}

void AssetBundleUtil::DeleteLocalCache() {
  AssetBundleResourcesBuiltIn::WaitForStorageCopies();  // none lands in the emptied folder
  agent::RuntimeUtil::DeleteLocalCache();
}

bool AssetBundleUtil::IsBuiltinScene(const std::string& scene_name) {
  return agent::RuntimeUtil::IsBuiltinScene(scene_name);
}

// --- built-in counterparts ---

std::shared_ptr<plat::res::Bundle> AssetBundleUtilBuiltIn::LoadLocalManifestBundle() {
  // Leaves the loader's current manifest alone, unlike the downloaded counterpart, and reads on
  // the calling thread. AssetBundleResourcesBuiltIn::Initialize reads the same file off the frame
  // instead.
  return OpenManifestFile(AssetBundleDefine::BuiltInManifestPath());
}

std::shared_ptr<plat::res::Bundle> AssetBundleUtilBuiltIn::ExtractDecryptedAssetBundle(
    const Bytes& bytes) {
  // Both sets are descrambled with the same key, so one routine opens either.
  return AssetBundleUtil::ExtractDecryptedAssetBundle(bytes);
}

std::optional<plat::res::BundleManifest> AssetBundleUtilBuiltIn::LoadAssetBudnleManifest(
    const std::shared_ptr<plat::res::Bundle>& bundle) {
  return AssetBundleUtil::LoadAssetBudnleManifest(bundle);
}

std::optional<std::string> AssetBundleUtilBuiltIn::CreateDirectoryFromFilePath(
    const std::string& file_path) {
  return agent::RuntimeUtil::CreateDirectoryFromFilePath(file_path);
}

std::optional<std::string> AssetBundleUtilBuiltIn::GetPlatformDirectoryName(
    agent::RuntimePlatform platform) {
  return agent::RuntimeUtil::GetPlatformDirectoryName(platform);
}

AssetBundleUtilBuiltIn::Bytes AssetBundleUtilBuiltIn::Decrypt(const Bytes& source) {
  return HogeUtil::DeHoge(source);
}

std::string AssetBundleUtilBuiltIn::GetDownloadableResourceVersion() {
  return AssetBundleUtil::GetDownloadableResourceVersion();
}

}  // namespace Lark
