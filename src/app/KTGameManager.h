// The central manager: the start-up that fills the caches and creates the services, words and
// parameters of master data, the daily boundary, pause and resume with the server-time and
// version-master synchronisation, the reboot, the back key, the contact-us mail, the common
// popups and analytics events. Reached as KM::I().
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "common/KTSingleton.h"
#include "platform/core/Routine.h"
#include "platform/core/RoutineRunner.h"
#include "platform/core/Subject.h"

namespace Lark {

class KTGameManager : public KTSingleton<KTGameManager> {
 public:
  using Callback = std::function<void()>;

  KTGameManager();
  ~KTGameManager();

  // Start-up.
  void StartInit(Callback onInitialized);
  // The in-memory start-up: caches and services. False when a table could not be read.
  bool Init();
  void RefreshAppVersion();
  bool CachePlayerData();
  bool CacheMasterData();
  void RepairPlayerData();
  // Called by the data manager when the start-up has finished.
  void CompleteInitialization();

  // Words and parameters.
  std::string GetWord(const std::string& Key, const std::string& default_value = "") const;
  std::string GetWordByPlatForm(const std::string& key,
                                const std::string& default_value = "") const;
  float GetParam(const std::string& Key, float default_value = 0) const;
  float GetParamByPlatForm(const std::string& key, float default_value = 0) const;
  bool GetBoolParam(const std::string& key, float defaultParam = 0) const;

  bool IsAppVersionUp() const;

  // Daily boundary.
  bool IsDateUpdated(bool waitTutorial) const;
  void OnDateUpdated();
  void SetNextDate();

  // Common popups.
  void ShowNetworkErrorPop(Callback onHidden);
  void ShowForceUpdatePopup();
  void ShowDateUpdatedPopup(Callback onHidden);
  void ShowMasterDataUpdatedPopup(Callback onHidden);
  void ShowMaintenancePop();
  void ShowDebugPop(const std::string& title, const std::string& content);
  void ConfirmMigrationFinished(Callback cb);
  void ShowContactUs();

  void Reboot();

  // Version-check interval.
  void ResetNextMasterVersionCheckInterval(int64_t extendTime);
  bool CanVersionMasterCheck() const;

  // Synchronisation on resume.
  void SyncServerTime(Callback cb);
  void ExecuteSyncServerData(bool shouldShowLoadingUI, bool shouldSyncServerTime,
                             std::function<void(bool)> cb);
  bool CanSyncServerData() const;
  void OnApplicationPause(bool paused);

  // The back key, checked every frame.
  void OnBackKey();

  // Analytics.
  void SendEvent(const std::string& eventName, const std::string& key, const std::string& param);
  void SendTutorialCompletedEvent();

  std::map<std::string, std::string> WordDictionary;
  std::map<std::string, float> ParameterDictionary;
  bool HasMasterCashe = false;
  static bool& IsReboot();
  float TimeScale = 1;
  bool IsInMaintenance = false;
  bool ShouldReboot = false;
  bool IsCheckServerDataProcessing = false;
  bool Initialized = false;
  Callback OnInitialized;
  bool IsAssetBundleMode = false;
  int64_t _lastVersionMasterCheckedAt = 0;
  bool isShowAndroidAppQuitPopup = false;

  plat::RoutineRunner& Routines() { return *routines_; }

 private:
  plat::Routine InitGameSettings();
  plat::Routine SyncServerData(bool shouldShowLoadingUI, bool shouldSyncServerTime,
                               std::function<void(bool)> cb);
  plat::Routine SyncVersionMaster();
  plat::Routine ResumeLater();
  void ShowQuitPopup();
  bool TutorialFinished() const;

  struct Services;
  std::unique_ptr<Services> services_;
  std::unique_ptr<plat::RoutineRunner> routines_;
  plat::Subscription pause_sub_;
  plat::Subscription back_sub_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

struct KM {
  static KTGameManager& I();
};

}  // namespace Lark
