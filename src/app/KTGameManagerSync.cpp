// The game manager's reboot, version-master check and the synchronisation with the servers on
// resume.
#include "app/KTGameManager.h"

#include <cmath>

#include "app/CommonLoading.h"
#include "app/KTTimeUtil.h"
#include "app/SceneLoader.h"
#include "common/KTUtil.h"
#include "common/Service.h"
#include "data/KTDataManager.h"
#include "outgame/ads/AdService.h"
#include "outgame/notification/PushService.h"
#include "outgame/screen/OutgameScreenHolder.h"
#include "platform/core/Engine.h"

namespace Lark {

void KTGameManager::Reboot() {
  // Nothing of this start-up's adverts may answer into the next one (a reward paid twice).
  if (auto* ad = Service::Ad()) ad->DisposeAll();
  // Stays up until the next Init succeeds. With the two flags below lowered, StartInit and Init do
  // their full work again, and pause events are ignored in between. The old services remain until
  // that Init replaces them.
  IsReboot() = true;
  Initialized = false;
  HasMasterCashe = false;
  LarkSceneLoader::LoadLaunch();
}

void KTGameManager::ResetNextMasterVersionCheckInterval(int64_t extendTime) {
  // Stores a moment, not a length: at 1000 with an extension of 600 it holds 1600, and with an
  // interval of 300 the next check is allowed from 1900.
  _lastVersionMasterCheckedAt = KTTimeUtil::GetNow() + extendTime;
}

bool KTGameManager::CanVersionMasterCheck() const {
  // Zero means no check has been stamped yet, so one is due at once.
  if (_lastVersionMasterCheckedAt == 0) return true;
  const auto interval =
      static_cast<int64_t>(std::trunc(GetParam("skip_version_check_interval", 0)));
  return KTTimeUtil::GetNow() >= _lastVersionMasterCheckedAt + interval;
}

// Refuses while another run is busy, outside the outgame scene, on its loading screen and before
// the tutorial is finished.
bool KTGameManager::CanSyncServerData() const {
  return !IsCheckServerDataProcessing && LarkSceneLoader::CurrentScene() == SceneDef::Outgame &&
         OutgameScreenHolder::CurrentScreen() != OutgameScreenDef::Loading && TutorialFinished();
}

// The callback runs only after a successful answer. Each failure shows the network popup, and
// closing that asks again, so a waiting caller goes on waiting through the retries.
void KTGameManager::SyncServerTime(Callback cb) {
  const bool was_loading = CommonLoading::AnyShown();
  routines_->Start(KTTimeUtil::GetServerTimeAsync(
      [this, cb](int64_t server_time, bool maintenance) {
        IsInMaintenance = maintenance;
        KTTimeUtil::InitDiffTimeFromServer(server_time);
        KTUtil::SafeCall(cb);
      },
      [this, cb, was_loading] {
        if (was_loading) CommonLoading::HideAny();
        ShowNetworkErrorPop([this, cb, was_loading] {
          if (was_loading) CommonLoading::ShowOne();
          SyncServerTime(cb);
        });
      }));
}

void KTGameManager::ExecuteSyncServerData(bool shouldShowLoadingUI, bool shouldSyncServerTime,
                                          std::function<void(bool)> cb) {
  routines_->Start(SyncServerData(shouldShowLoadingUI, shouldSyncServerTime, std::move(cb)));
}

plat::Routine KTGameManager::SyncServerData(bool showLoading, bool syncTime,
                                            std::function<void(bool)> cb) {
  auto finish = [this, showLoading, cb] {
    if (showLoading) CommonLoading::HideAny();
    IsCheckServerDataProcessing = false;
    if (cb) cb(ShouldReboot);
  };
  if (!CanSyncServerData()) {
    finish();
    co_return;
  }
  IsCheckServerDataProcessing = true;
  ShouldReboot = false;
  if (syncTime) {
    if (showLoading) CommonLoading::ShowOne();
    bool synced = false;
    // The callback may write to this local by reference because the routine stays suspended, with
    // its frame alive, until the flag is set.
    SyncServerTime([&synced] { synced = true; });
    co_await plat::Until([&synced] { return synced; });
    // Checked after the time sync, so the day is judged by the corrected clock.
    if (IsDateUpdated(true)) {
      ShouldReboot = true;
      CommonLoading::HideAny();
      bool closed = false;
      ShowDateUpdatedPopup([&closed] { closed = true; });
      co_await plat::Until([&closed] { return closed; });
      // This path skips finish, so the flag is lowered by hand and the caller's callback is not
      // run.
      IsCheckServerDataProcessing = false;
      Reboot();
      co_return;
    }
  }
  if (IsInMaintenance) {
    finish();
    ShowMaintenancePop();
    co_return;
  }
  if (CanVersionMasterCheck()) {
    CommonLoading::ShowOne();
    co_await SyncVersionMaster();
  }
  finish();
}

plat::Routine KTGameManager::SyncVersionMaster() {
  // Stamped before the request, so a failed or slow answer also has to wait for the interval
  // before the next check.
  ResetNextMasterVersionCheckInterval(0);
  auto& dm = KD::I();
  co_await dm.GetVersionMasterDataAsync();
  const auto& v = KD::M().VersionEntity;
  // A version that is too old comes before new master data: its popup is shown without a reboot,
  // as reloading would not change the installed version.
  if (v && !KTUtil::IsUnlockTargetAppVer(v->MinVersionAndroid)) {
    ShouldReboot = true;
    CommonLoading::HideAny();
    ShowForceUpdatePopup();
  } else if (v && v->EveryTimeUpdate != 1 &&
             dm.ShouldUpdateMasterVersion(KTDataManagerModel::Game)) {
    ShouldReboot = true;
    CommonLoading::HideAny();
    bool closed = false;
    ShowMasterDataUpdatedPopup([&closed] { closed = true; });
    co_await plat::Until([&closed] { return closed; });
    Reboot();
  }
}

void KTGameManager::OnApplicationPause(bool paused) {
  if (!Initialized) return;
  if (auto* ad = Service::Ad()) ad->OnAppPause(paused);
  // Cleared in both directions: on pause so the ones set below do not add to older ones, on resume
  // because the player is back.
  PushService::DeleteLocalPush();
  if (!KD::I().PlayerDAO) return;
  if (paused) {
    (void)KD::M().SavePlayerData();  // logged; the next save writes it again
    if (auto* push = Service::Push()) push->SetLocalPush();
    KTTimeUtil::MarkDiffTimeStale();
  } else {
    routines_->Start(ResumeLater());
  }
}

plat::Routine KTGameManager::ResumeLater() {
  co_await plat::Frames(3);
  ExecuteSyncServerData(true, true, nullptr);
}

}  // namespace Lark
