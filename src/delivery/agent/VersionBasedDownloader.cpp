/*
 * Works out which bundles of a resource version differ from the local set and saves the manifests
 * once the run is done. Prepare reads the local hashes, then fetches the engine manifest and the
 * MD5 manifest one after the other, and only when both are valid builds the download list and its
 * size. The base class does the transfers between StartDownloadProcess and CloseDownloadProcess.
 * Closing replaces the two local manifests as a pair and rolls back if either step fails, because
 * the next run compares against them.
 */
#include "delivery/agent/VersionBasedDownloader.h"

#include <nlohmann/json.hpp>

#include <filesystem>

#include "delivery/agent/Define.h"
#include "delivery/agent/FileHash.h"
#include "delivery/agent/Hoge.h"
#include "delivery/agent/MD5Manifest.h"
#include "delivery/agent/PrimitiveTypeExtensions.h"
#include "delivery/agent/RuntimeUtil.h"
#include "platform/core/Log.h"
#include "platform/res/Bundle.h"
#include "platform/res/ResourceSource.h"

namespace halcyon::AssetBundleAgent {

using PrimitiveTypeExtensions::SafeCall;

namespace {
constexpr const char* kVersionAlert = "DLバージョンエラー";
}

VersionBasedDownloader::VersionBasedDownloader(plat::net::HttpClient& http,
                                               RuntimePlatform platform)
    : DiffDownloaderBase(http), platform_(platform) {}

VersionBasedDownloader::~VersionBasedDownloader() = default;

void VersionBasedDownloader::Initialize(const std::string& resource_version,
                                        const std::string& base_url) {
  state_ = DownlaoderState::NotReady;
  // The parts are joined as they are, so `base_url` must end with a slash: "base/" and "12" give
  // "base/12/Android/".
  RemoteUrl = base_url + resource_version + "/" +
              RuntimeUtil::GetPlatformDirectoryName(platform_).value_or("") + "/";
  SafeCall(UnloadAllLoaded);
  // The state becomes IsReady only when both manifests have arrived; this method leaves it at
  // NotReady after a failed preparation.
  Prepare([this] { state_ = DownlaoderState::IsReady; });
}

// Everything from the previous run is dropped before the first request, so a failure halfway
// leaves `prepared_` false and no older manifest that CloseDownloadProcess could save.
void VersionBasedDownloader::Prepare(std::function<void()> ready) {
  ResetRun();
  prepared_ = false;
  manifests_saved_ = false;
  ClearRemoteMD5Manifest();
  have_remote_md5_ = false;
  remote_manifest_bundle_.reset();
  downloaded_manifest_.reset();
  // Read before the requests start, because the list is built in the last callback from these
  // hashes.
  SetupLocalMD5Manifest();
  SetupRemoteManifest([this, ready = std::move(ready)] {
    SetupRemoteMD5Manifest([this, ready] {
      DownloadList = CreateDownloadAssetBundleNames();
      DownloadSize = CalcDownloadSize();
      prepared_ = true;
      SafeCall(ready);
    });
  });
}

void VersionBasedDownloader::StartDownloadProcess() {
  state_ = DownlaoderState::Downloading;
  StartConnectProcess();
}

void VersionBasedDownloader::SetupLocalMD5Manifest() {
  // A missing file leaves this unset, while an unreadable one leaves an empty map. Both cause a
  // full download, but HasLocalHashes tells them apart.
  local_hashes_.reset();
  auto bytes = plat::res::ReadFile(Define::LocalMD5ManifestPath());
  if (!bytes) return;
  // An unreadable local copy means nothing is known: everything is downloaded again.
  local_hashes_ = ParseLocalMD5Manifest(*bytes, CompareWholeEntry);
}

void VersionBasedDownloader::FailPreparation(const std::string& title, const std::string& message) {
  plat::log::Error(title + " " + message);
  SafeCall(OnErrorOccured);
  Alert(title, message);
}

void VersionBasedDownloader::SetupRemoteManifest(std::function<void()> next) {
  std::string url = RemoteUrl + Define::ManifestFileName;
  DownloadBytes(
      url,
      [this, url, next](Bytes bytes) {
        SafeCall(UnloadManifestBundle);
        remote_manifest_bundle_ = RuntimeUtil::ExtractDecryptedAssetBundle(bytes);
        // Opening the bundle is not enough: it must also hold a manifest, or a broken file would
        // be saved as the local one at the end of the run.
        if (!remote_manifest_bundle_ || !remote_manifest_bundle_->Manifest()) {
          remote_manifest_bundle_.reset();
          FailPreparation(kVersionAlert, "バージョンファイルが壊れています:" + url);
          return;
        }
        // The bytes are kept scrambled as received, since LoadLocalManifestBundle descrambles the
        // saved file when it reads it.
        downloaded_manifest_ = std::move(bytes);
        next();
      },
      [this, url](const std::string&) {
        FailPreparation(kVersionAlert, "バージョンファイルが存在しません:" + url);
      });
}

void VersionBasedDownloader::SetupRemoteMD5Manifest(std::function<void()> next) {
  std::string url = RemoteUrl + Define::MD5ManifestFileName;
  DownloadBytes(
      url,
      [this, url, next](Bytes bytes) {
        // Descrambled first, then refused as a whole if any entry is bad, so the list is never
        // built from part of a manifest.
        auto entries = ParseRemoteMD5Manifest(Hoge::DeHoge(bytes));
        if (!entries) {
          plat::log::Error("MD5 manifest " + url + ": " + entries.error());
          FailPreparation(kVersionAlert, "MD5バージョンファイルが壊れています:" + url);
          return;
        }
        SetRemoteMD5Manifest(std::move(*entries));
        have_remote_md5_ = true;
        next();
      },
      [this, url](const std::string&) {
        FailPreparation(kVersionAlert, "MD5バージョンファイルが存在しません:" + url);
      });
}

// With remote "ab12,500" and local hash "ab12" the file is skipped. In whole-entry mode a local
// "ab12,400" differs from "ab12,500", so it is listed. Files known only locally are neither listed
// nor removed.
std::vector<std::string> VersionBasedDownloader::CreateDownloadAssetBundleNames() const {
  std::vector<std::string> out;
  for (const auto& [name, value] : RemoteMD5Manifest()) {
    if (!local_hashes_ || local_hashes_->empty()) {
      out.push_back(name);
      continue;
    }
    auto it = local_hashes_->find(name);
    const std::string want = CompareWholeEntry ? value : FileHash(value).Hash;
    if (it == local_hashes_->end() || it->second != want) out.push_back(name);
  }
  return out;
}

// Saves whichever manifests this run fetched. The new files replace the old pair only after both
// temporaries are written, so a full disk is noticed while the old pair is still intact.
void VersionBasedDownloader::CloseDownloadProcess() {
  remote_manifest_bundle_.reset();
  local_hashes_.reset();
  const std::string map_path = Define::LocalManifestPath();
  const std::string md5_path = Define::LocalMD5ManifestPath();
  RuntimeUtil::CreateDirectoryFromFilePath(map_path);
  // Both are written aside first; the MD5 manifest goes in last, because it decides what the
  // next run trusts.
  bool map_ok =
      !downloaded_manifest_ || RuntimeUtil::WriteTemporary(map_path, *downloaded_manifest_);
  bool md5_ok = true;
  if (have_remote_md5_) {
    // The ordered type keeps the entries in the remote text's order. The copy is saved as plain
    // JSON, which is how SetupLocalMD5Manifest reads it.
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (const auto& [k, v] : RemoteMD5Manifest()) j[k] = v;
    std::string text = j.dump();
    md5_ok =
        static_cast<bool>(RuntimeUtil::WriteTemporary(md5_path, Bytes(text.begin(), text.end())));
  }
  if (map_ok && md5_ok) {
    // The old engine manifest waits aside until the MD5 manifest is in: a failure there puts
    // it back, so the pair never mixes two versions.
    const std::string old_map = RuntimeUtil::TemporaryPath(map_path + ".old");
    std::error_code ec;
    // The old manifest is moved aside only when a new one is there to replace it.
    const bool had_map = downloaded_manifest_ && std::filesystem::exists(map_path, ec);
    if (had_map) {
      std::filesystem::rename(map_path, old_map, ec);
      map_ok = !ec;
    }
    // Records that the new engine manifest really took its place, so the rollback removes that
    // file and not the old one.
    bool map_in = false;
    if (map_ok && downloaded_manifest_)
      map_in = map_ok = static_cast<bool>(RuntimeUtil::CommitTemporary(map_path));
    if (map_ok && have_remote_md5_)
      md5_ok = static_cast<bool>(RuntimeUtil::CommitTemporary(md5_path));
    // If the engine manifest went in but the MD5 manifest failed, the new file is removed and the
    // old one renamed back, leaving the earlier pair.
    if (!map_ok || !md5_ok) {
      if (map_in) std::filesystem::remove(map_path, ec);
      if (had_map) std::filesystem::rename(old_map, map_path, ec);
    } else if (had_map) {
      std::filesystem::remove(old_map, ec);
    }
  }
  // Saved means a new pair is in place: a run with nothing fetched saved nothing.
  manifests_saved_ = map_ok && md5_ok && downloaded_manifest_ && have_remote_md5_;
  // Cleared after a failed save as well, so another run needs a new preparation.
  prepared_ = false;
  if (!map_ok || !md5_ok) {
    // A failure may leave either temporary behind; discarding one that was already moved in or
    // never written does nothing.
    RuntimeUtil::DiscardTemporary(map_path);
    RuntimeUtil::DiscardTemporary(md5_path);
    Alert("アセットバンドルエラー", "マニフェストファイルの保存に失敗しました\n" + map_path);
  }
  downloaded_manifest_.reset();
  ClearRemoteMD5Manifest();
  have_remote_md5_ = false;
  // Nothing received or written aside is needed once the set is complete.
  if (manifests_saved_) RuntimeUtil::ClearPartialFiles();
}

}  // namespace halcyon::AssetBundleAgent
