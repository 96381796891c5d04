#include "delivery/ResourceDownloadFlow.h"

#include "app/KTGameManager.h"
#include "common/KTUtil.h"
#include "common/ServerHosts.h"
#include "common/Service.h"
#include "delivery/AssetBundleResources.h"
#include "delivery/AssetBundleUtil.h"
#include "delivery/VersionBasedAssetBundleDownloader.h"
#include "game/TutorialService.h"
#include "platform/core/Log.h"
#include "platform/core/Timer.h"

namespace Lark {

namespace {

bool BeyondPrologue() {
  auto* tutorial = Service::Tutorial();
  return tutorial && tutorial->MainPhase() > TutorialPhase::Prologue;
}

// The version is recorded only over a complete pair of manifests, or the next start would
// trust a set it never finished.
void RecordFinished(VersionBasedAssetBundleDownloader& dl, const std::string& version) {
  if (dl.ManifestsSaved()) {
    AssetBundleUtil::OnFinishedTopDownload(version);
  } else {
    plat::log::Error("content " + version +
                     " downloaded, but its manifests were not saved: the next start downloads "
                     "it again");
  }
}

}  // namespace

std::string ResourceDownloadFlow::ResourceBaseUrl() {
  return ServerHosts::Url("/resources/prd/");
}

namespace {

struct TitleRun {
  std::shared_ptr<ResourceDownloadView> view;
  ResourceDownloadFlow::Callback on_finished;
  ResourceDownloadFlow::Callback reload_title;
  std::string version;
  bool failed = false;  // the popup of this failure is up or has been
};

void WireTitle(VersionBasedAssetBundleDownloader& dl, const std::shared_ptr<TitleRun>& run);

// After the network error popup: a run that had its list goes on from where it stopped; one
// that failed before (a manifest) prepares again and asks again.
void RetryTitle(VersionBasedAssetBundleDownloader& dl, const std::shared_ptr<TitleRun>& run) {
  run->failed = false;
  WireTitle(dl, run);
  if (!dl.Prepared()) {
    if (run->view) run->view->Init();
    dl.StartDownloadProcess();
    return;
  }
  if (run->view) run->view->Show();
  dl.ContinueConnectProcess();
}

void WireTitle(VersionBasedAssetBundleDownloader& dl, const std::shared_ptr<TitleRun>& run) {
  auto* d = &dl;  // the process's downloader outlives every run
  dl.OnWholeDownloadProceeded = [run](int current, int max) {
    if (run->view && !run->failed) run->view->UpdateProgress(current, max);
  };
  dl.OnUnitFileDowloadProceeded = nullptr;
  dl.OnErrorOccured = [d, run] {
    // Raised once per failed or cancelled file: one popup for the run.
    if (run->failed) return;
    run->failed = true;
    if (run->view) run->view->Hide();
    KM::I().ShowNetworkErrorPop([d, run] { RetryTitle(*d, run); });
  };
  dl.OnDownloadFinished = [d, run] {
    RecordFinished(*d, run->version);
    if (run->view) run->view->Hide();
    KTUtil::SafeCall(run->on_finished);
  };
  dl.OnTapPopupConfirmYes = [run] {
    if (BeyondPrologue()) {
      if (run->view) run->view->Show();
    } else {
      KTUtil::SafeCall(run->on_finished);
    }
  };
  dl.OnTapPopupConfirmNo = [run] { KTUtil::SafeCall(run->reload_title); };
}

}  // namespace

void ResourceDownloadFlow::StartAtTitle(std::shared_ptr<ResourceDownloadView> view,
                                        Callback on_finished, Callback reload_title) {
  auto* dl = VersionBasedAssetBundleDownloader::I();
  if (!dl) {
    plat::log::Error("start-up: no HTTP client, the content is not downloaded");
    KTUtil::SafeCall(on_finished);
    return;
  }
  auto run = std::make_shared<TitleRun>(
      TitleRun{std::move(view), std::move(on_finished), std::move(reload_title),
               AssetBundleUtil::GetDownloadableResourceVersion()});
  if (!dl->Initialized()) dl->Initialize(run->version, ResourceBaseUrl());
  WireTitle(*dl, run);
  if (run->view) run->view->Init();
  dl->StartDownloadProcess();
}

void ResourceDownloadFlow::StartForPrologue(std::shared_ptr<ResourceDownloadView> view,
                                            Callback on_finished) {
  auto* dl = VersionBasedAssetBundleDownloader::I();
  if (!dl) {
    KTUtil::SafeCall(on_finished);
    return;
  }
  const std::string version = AssetBundleUtil::GetDownloadableResourceVersion();
  const bool prepared = dl->Initialized() && dl->Prepared();
  if (!prepared && !AssetBundleUtil::ShouldDownloadOnTop()) {
    KTUtil::SafeCall(on_finished);
    return;
  }
  if (!dl->Initialized()) dl->Initialize(version, ResourceBaseUrl());
  struct PrologueRun {
    plat::Timer retry;
    int retries_left = PrologueRetries;
    bool given_up = false;
  };
  auto run = std::make_shared<PrologueRun>();
  auto* d = dl;
  dl->OnWholeDownloadProceeded = [view](int current, int max) {
    if (view) view->UpdateProgress(current, max);
  };
  dl->OnUnitFileDowloadProceeded = nullptr;
  dl->OnTapPopupConfirmYes = nullptr;
  dl->OnTapPopupConfirmNo = nullptr;
  dl->OnDownloadFinished = [d, view, version, on_finished] {
    RecordFinished(*d, version);
    AssetBundleResources::I().Initialize();
    if (view) view->Hide();
    KTUtil::SafeCall(on_finished);
  };
  // The player is reading: no popup. A few quiet retries, each from where it stopped; then the
  // prologue is let go and the title's next start downloads the rest. The screen stays through
  // a retry: a player already waiting at the prologue's end still sees the download going on.
  dl->OnErrorOccured = [d, run, view, on_finished] {
    // The other files of the same failure, or a failure after giving up.
    if (run->given_up || run->retry.Pending()) return;
    if (run->retries_left-- <= 0) {
      run->given_up = true;
      if (view) view->Hide();
      plat::log::Warn("the prologue's download failed; the next start downloads the rest");
      KTUtil::SafeCall(on_finished);
      return;
    }
    run->retry = plat::Timer::SingleShot(
        PrologueRetryWait,
        [d] {
          if (d->Prepared())
            d->ContinueConnectProcess();
          else
            d->StartBackgroundDownloadProcess();
        },
        plat::TimeKind::Unscaled);
  };
  if (view) view->Init();
  if (prepared)
    dl->StartConnectProcess();
  else
    dl->StartBackgroundDownloadProcess();
}

}  // namespace Lark
