// The game's content downloader, one for the process: brings the downloaded bundle set up to a
// resource version. Initialize names the version; StartDownloadProcess fetches both manifests,
// lists the files whose "hash,size" entry is new or changed, asks the player when there is
// something to download, downloads them and saves the manifests at the end of a complete run.
// The title's start and the prologue drive it (ResourceDownloadFlow).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "common/KTSingleton.h"
#include "delivery/agent/VersionBasedDownloader.h"

namespace Lark {

class VersionBasedAssetBundleDownloader final
    : public halcyon::AssetBundleAgent::VersionBasedDownloader,
      public KTSingleton<VersionBasedAssetBundleDownloader> {
 public:
  using Callback = std::function<void()>;

  explicit VersionBasedAssetBundleDownloader(plat::net::HttpClient& http);
  // The process's downloader on the engine's HTTP client; null without one.
  static VersionBasedAssetBundleDownloader* I();

  // The player answered the size confirmation.
  Callback OnTapPopupConfirmYes;
  Callback OnTapPopupConfirmNo;

  bool Initialized() const { return initialized_; }
  void Initialize(const std::string& resource_version, const std::string& base_url) override;
  // Prepares the list, then asks the player when its size is above 0, else downloads at once.
  void StartDownloadProcess() override;
  // Prepares the list and downloads it without asking.
  void StartBackgroundDownloadProcess();
  void CloseDownloadProcess() override;

  // "{file_size}" of the word "resource_download_confirm" replaced by the size (bytes) in
  // whole megabytes with "MB".
  static std::string ConfirmText(float download_size);

 private:
  void ShowConfirmation();

  bool initialized_ = false;
};

}  // namespace Lark
