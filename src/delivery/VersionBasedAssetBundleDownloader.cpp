/*
 * Lists, confirms and downloads the content of one resource version. Initialize comes before
 * either start call, because it builds the address the files are fetched from. Both starts set the
 * manifest key, prepare the list and publish its size in AssetBundleUtil; the title's start then
 * asks the player if that size is above 0, while the background start goes straight on to the
 * files. Closing a run clears the initialized flag, so the next one is initialized afresh.
 */
#include "delivery/VersionBasedAssetBundleDownloader.h"

#include <cmath>

#include "app/KTGameManager.h"
#include "common/KTUtil.h"
#include "common/Service.h"
#include "delivery/AssetBundleResources.h"
#include "delivery/AssetBundleUtil.h"
#include "delivery/HogeUtil.h"
#include "delivery/agent/Hoge.h"
#include "delivery/agent/RuntimeUtil.h"
#include "game/TutorialService.h"
#include "outgame/popup/CommonMPopup.h"
#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"

namespace Lark {

namespace agent = halcyon::AssetBundleAgent;

VersionBasedAssetBundleDownloader::VersionBasedAssetBundleDownloader(plat::net::HttpClient& http)
    : VersionBasedDownloader(http) {
  CompareWholeEntry = true;
  UnloadManifestBundle = [] { AssetBundleResources::I().UnloadManifestBundle(); };
}

VersionBasedAssetBundleDownloader* VersionBasedAssetBundleDownloader::I() {
  // Until an instance exists the HTTP client is looked up again on each call, so a null answer
  // early in start-up is not final. The factory keeps the client's address, not a copy.
  if (!KTSingleton::Instance()) {
    auto* http = plat::net::HttpClient::Current();
    if (!http) return nullptr;
    KTSingleton::SetFactory(
        [http] { return std::make_unique<VersionBasedAssetBundleDownloader>(*http); });
  }
  return KTSingleton::Instance();
}

void VersionBasedAssetBundleDownloader::Initialize(const std::string& resource_version,
                                                   const std::string& base_url) {
  initialized_ = true;
  // File paths are appended directly to this address, hence the closing slash.
  RemoteUrl =
      base_url + resource_version + "/" +
      agent::RuntimeUtil::GetPlatformDirectoryName(agent::RuntimePlatform::Android).value_or("") +
      "/";
  AssetBundleResources::I().UnloadAll(false);
}

void VersionBasedAssetBundleDownloader::StartDownloadProcess() {
  // The manifests are scrambled with the game's key.
  agent::Hoge::HogeInt = HogeUtil::HogeInt();
  Prepare([this] {
    AssetBundleUtil::DownloadSize = static_cast<float>(DownloadSize);
    if (AssetBundleUtil::DownloadSize > 0) {
      ShowConfirmation();
    } else {
      StartConnectProcess();
    }
  });
}

void VersionBasedAssetBundleDownloader::StartBackgroundDownloadProcess() {
  agent::Hoge::HogeInt = HogeUtil::HogeInt();
  Prepare([this] {
    AssetBundleUtil::DownloadSize = static_cast<float>(DownloadSize);
    StartConnectProcess();
  });
}

void VersionBasedAssetBundleDownloader::CloseDownloadProcess() {
  VersionBasedDownloader::CloseDownloadProcess();
  // The base closes a run before it raises OnDownloadFinished, so Initialized() is already false
  // inside that callback.
  initialized_ = false;
}

std::string VersionBasedAssetBundleDownloader::ConfirmText(float download_size) {
  std::string text = KM::I().GetWord("resource_download_confirm", "");
  // The manifests count bytes: shown as whole megabytes, rounded up, so a small download
  // never reads "0MB".
  const double mb = std::ceil(static_cast<double>(download_size) / (1024.0 * 1024.0));
  const std::string size = std::to_string(static_cast<long long>(mb)) + "MB";
  const std::string key = "{file_size}";
  // The search resumes behind the inserted size, so repeated placeholders are replaced too.
  for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at + size.size()))
    text.replace(at, key.size(), size);
  return text;
}

void VersionBasedAssetBundleDownloader::ShowConfirmation() {
  auto yes = [this] {
    auto* tutorial = Service::Tutorial();
    // During the prologue, or without a tutorial service, a yes starts nothing here: the list
    // stays prepared and StartForPrologue downloads it while the story plays. Otherwise the
    // download starts before the callback shows the screen.
    if (tutorial && tutorial->MainPhase() > TutorialPhase::Prologue) StartConnectProcess();
    KTUtil::SafeCall(OnTapPopupConfirmYes);
  };
  auto no = [this] { KTUtil::SafeCall(OnTapPopupConfirmNo); };
  if (!CommonMPopup::Show(PopButtonType::YesNoButton, "確認",
                          ConfirmText(AssetBundleUtil::DownloadSize), "", yes, no)) {
    // Without a popup nobody can answer: the run fails as a download would, with a retry.
    plat::log::Error("the download confirmation cannot be shown");
    KTUtil::SafeCall(OnErrorOccured);
  }
}

}  // namespace Lark
