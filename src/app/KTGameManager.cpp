#include "app/KTGameManager.h"

#include <cmath>

#include "app/CommonLoading.h"
#include "app/CommonService.h"
#include "app/EventName.h"
#include "app/GlobalWord.h"
#include "app/KTAppVersion.h"
#include "app/KTTimeUtil.h"
#include "app/KTUtil.h"
#include "app/SceneLoader.h"
#include "app/Service.h"
#include "data/AbstractDAO.h"
#include "data/KTDataManager.h"
#include "data/PlayerStoryRepair.h"
#include "game/GameRules.h"
#include "lark/BuildSettings.h"
#include "migration/DataMigrationManager.h"
#include "migration/DataMigrationPresenter.h"
#include "outgame/popup/CommonPopup.h"
#include "outgame/popup/PopupController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/os/Device.h"
#include "platform/ui/Components.h"
#include "platform/ui/World.h"

namespace Lark {

namespace {

constexpr int kTutorialFinish = 5;

CommonSPopup* OneButtonPopup(const std::string& title, const std::string& text,
                             const std::string& button, std::function<void()> onClose) {
  auto* pc = PopupController::Instance();
  if (!pc) {
    plat::log::Error("popup '" + title + "' cannot be shown: no popup controller");
    return nullptr;
  }
  auto* p = pc->Create<CommonSPopup>();
  if (!p) return nullptr;
  p->Init(PopButtonType::SingleButton, title, text, button);
  if (onClose) p->SetCallback(std::move(onClose));
  return p;
}

void HideLoading() {
  if (auto* l = CommonLoading::Existing()) l->Hide();
}

void ShowLoading() {
  if (auto* l = CommonLoading::Instance()) l->Show();
}

}  // namespace

struct KTGameManager::Services {
  std::unique_ptr<CommonService> common;
  GameRules rules;
};

void KTGameManager::ServicesDeleter::operator()(Services* s) const {
  delete s;
}

bool& KTGameManager::IsReboot() {
  struct Flag {
    bool value = false;
  };
  return SingletonRegistry::Get().Slot<Flag>().value;
}

KTGameManager& KM::I() {
  if (auto* gm = KTGameManager::Instance()) return *gm;
  return *KTGameManager::Adopt(std::make_unique<KTGameManager>());
}

KTGameManager::KTGameManager() : routines_(std::make_unique<plat::RoutineRunner>()) {
  _isDontDestroy = true;
  if (auto* e = plat::Engine::Current()) {
    std::weak_ptr<bool> alive = alive_;
    pause_sub_ = e->ApplicationPause().Subscribe([this, alive](const bool& paused) {
      if (alive.lock()) OnApplicationPause(paused);
    });
    if (auto* w = plat::ui::World::Of(e)) {
      back_sub_ = w->OnBackKey().Subscribe([this, alive](const plat::Unit&) {
        if (alive.lock()) OnBackKey();
      });
    }
  }
}

KTGameManager::~KTGameManager() {
  *alive_ = false;
  if (services_) Service::Clear();
}

// Start-up ---------------------------------------------------------------------------------

void KTGameManager::StartInit(Callback onInitialized) {
  OnInitialized = std::move(onInitialized);
  if (Initialized) {
    auto cb = OnInitialized;
    KTUtil::SafeCall(cb);
    return;
  }
  routines_->Start(InitGameSettings());
}

plat::Routine KTGameManager::InitGameSettings() {
  co_await plat::NextFrame();
  auto& dm = KD::I();
  if (!dm.InitPlayerDAO()) {
    // The database could not be set up: nothing can go on; the player sees the network popup,
    // whose retry sets it up again.
    ShowNetworkErrorPop([this] { routines_->Start(InitGameSettings()); });
    co_return;
  }
  ResetNextMasterVersionCheckInterval(0);
  IsAssetBundleMode = true;
  dm.Routines().Start(dm.GetMasterDataAsync(true, true));
}

bool KTGameManager::Init() {
  if (HasMasterCashe) return true;
  RefreshAppVersion();
  if (!CachePlayerData() || !CacheMasterData()) return false;
  RepairPlayerData();
  // The services in their order: common, then the game rules (chara, player, story progress,
  // tutorial); push, ad, announce, help and event banner join as they come into the game.
  GameContext ctx;
  ctx.param = [this](std::string_view k, float d) { return GetParam(std::string(k), d); };
  ctx.now = [] { return KTTimeUtil::GetNow(); };
  ctx.send_event = [this](const std::string& e, const std::string& k, const std::string& v) {
    SendEvent(e, k, v);
  };
  Service::Clear();
  services_.reset(
      new Services{std::make_unique<CommonService>(ctx.param, ctx.now), GameRules::Create(ctx)});
  ServiceTable table;
  table.common = services_->common.get();
  services_->rules.FillTable(table);
  Service::Install(table);
  services_->rules.AtStartUp();
  // The boot advert load joins here, unless rebooting, with the advertising service.
  HasMasterCashe = true;
  IsReboot() = false;
  if (auto* e = plat::Engine::Current()) e->SetTimeScale(TimeScale);
  return true;
}

void KTGameManager::CompleteInitialization() {
  Initialized = true;
  auto cb = OnInitialized;
  KTUtil::SafeCall(cb);
}

void KTGameManager::RefreshAppVersion() {
  auto& p = KD::M().PlayerEntity;
  const std::string app = KTAppVersion::GetAppVersion();
  if (p.Peek().OldAppVersion == app) return;
  p.Value().OldAppVersion = app;
  p.Value().SceneCountForReview = 0;
  p.Value().CanReview = true;
  KD::M().SavePlayerEntity();
}

bool KTGameManager::CachePlayerData() {
  auto& dm = KD::I();
  auto& m = KD::M();
  m.PlayerDataMigrationEntity.reset();
  dm.GetEntityData(1, m.PlayerDataMigrationEntity, PlayerDataMigrationEntity::TableName);
  m.PlayerStoryList = {};
  m.PlayerStoryStateList = {};
  m.PlayerAnnounceList = {};
  m.PlayerStorySelectList = {};
  return dm.GetAllPlayerEntityDataList(m.PlayerStoryList, PlayerStoryEntity::TableName) &&
         dm.GetAllPlayerEntityDataList(m.PlayerStoryStateList, PlayerStoryStateEntity::TableName) &&
         dm.GetAllPlayerEntityDataList(m.PlayerAnnounceList, PlayerAnnounceEntity::TableName) &&
         dm.GetAllPlayerEntityDataList(m.PlayerStorySelectList, PlayerStorySelectEntity::TableName);
}

bool KTGameManager::CacheMasterData() {
  auto& dm = KD::I();
  auto& m = KD::M();
  auto load = [&dm](auto& list) {
    using E = typename std::decay_t<decltype(list)>::value_type;
    list.clear();
    return dm.GetAllEntityDataList(list, E::TableName);
  };
  const bool ok = load(m.ReleasedResourceList) && load(m.WordList) && load(m.ParameterList) &&
                  load(m.PushList) && load(m.SdkIdsList) && load(m.NgWordList) &&
                  load(m.AnnounceList) && load(m.SummaryList) && load(m.CharacterList) &&
                  load(m.HomeCharacterList) && load(m.HelpList) && load(m.TutorialList) &&
                  load(m.StoryList) && load(m.EventBannerList);
  if (!ok) return false;
  WordDictionary.clear();
  for (const auto& w : m.WordList) WordDictionary.emplace(w.Keyword, w.Text);
  ParameterDictionary.clear();
  for (const auto& p : m.ParameterList) ParameterDictionary[p.Keyword] = p.Number;
  return true;
}

void KTGameManager::RepairPlayerData() {
  if (RepairPlayerStory(KD::I()) != 0) plat::log::Error("player_story could not be repaired");
}

// Lookups ----------------------------------------------------------------------------------

std::string KTGameManager::GetWord(const std::string& Key, const std::string& def) const {
  auto it = WordDictionary.find(Key);
  if (it != WordDictionary.end()) return it->second;
  if (!def.empty()) return def;
  return "key :" + Key + " is none!";
}

std::string KTGameManager::GetWordByPlatForm(const std::string& key, const std::string& def) const {
  return GetWord(key + "_android", def);
}

float KTGameManager::GetParam(const std::string& Key, float def) const {
  auto it = ParameterDictionary.find(Key);
  return it == ParameterDictionary.end() ? def : it->second;
}

float KTGameManager::GetParamByPlatForm(const std::string& key, float def) const {
  return GetParam(key + "_android", def);
}

bool KTGameManager::GetBoolParam(const std::string& key, float def) const {
  return std::trunc(GetParam(key, def)) == 1.0f;
}

bool KTGameManager::IsAppVersionUp() const {
  return KTAppVersion::GetAppVersion() != KD::M().PlayerEntity.Peek().OldAppVersion;
}

// Daily boundary ---------------------------------------------------------------------------

bool KTGameManager::TutorialFinished() const {
  if (auto* t = Service::Tutorial()) return t->IsFinishTutorial();
  return KD::M().PlayerEntity.Peek().TutorialPhase >= kTutorialFinish;
}

bool KTGameManager::IsDateUpdated(bool waitTutorial) const {
  if (!HasMasterCashe) return false;
  if (waitTutorial && !TutorialFinished()) return false;
  return KD::M().PlayerEntity.Peek().NextDateUpdateAt < KTTimeUtil::GetNow();
}

void KTGameManager::OnDateUpdated() {
  if (auto* p = Service::Player()) {
    p->AddDailyChip();
    p->ResetDailyVideoAdWatchedCount();
  }
  SetNextDate();
}

void KTGameManager::SetNextDate() {
  KD::M().PlayerEntity.Value().NextDateUpdateAt = KTTimeUtil::GetNextDate();
  KD::M().SavePlayerEntity();
}

// Popups -----------------------------------------------------------------------------------

void KTGameManager::ShowNetworkErrorPop(Callback onHidden) {
  const bool was_loading = CommonLoading::AnyShown();
  if (was_loading) HideLoading();
  auto* p = OneButtonPopup(GlobalWord::NetworkErrorTitle, GlobalWord::NetworkErrorWord,
                           GlobalWord::Close, [was_loading, onHidden] {
                             if (was_loading) ShowLoading();
                             KTUtil::SafeCall(onHidden);
                           });
  if (!p) {
    // Without a popup the retry still has to happen, or the start-up would wait for ever.
    plat::log::Error(std::string(GlobalWord::NetworkErrorTitle) + ": retrying");
    routines_->Start([](Callback cb) -> plat::Routine {
      co_await plat::Seconds(1, plat::TimeKind::Unscaled);
      KTUtil::SafeCall(cb);
    }(onHidden));
  }
}

void KTGameManager::ShowForceUpdatePopup() {
  auto* pc = PopupController::Instance();
  if (!pc) return;
  auto* p = pc->Create<CommonSPopup>();
  if (!p) return;
  p->Init(PopButtonType::SingleButton, GlobalWord::InfomationTitle, GlobalWord::ForceUpdateWord,
          GlobalWord::Yes);
  p->IsDisableHide = true;
  p->DisableCancel();
  p->SetCallback([] {
    const auto& v = KD::M().VersionEntity;
    if (v) OpenExternalUrl(v->ForceUpdateLinkAndroid);
  });
}

void KTGameManager::ShowDateUpdatedPopup(Callback onHidden) {
  OneButtonPopup(GlobalWord::InfomationTitle, GlobalWord::RestartForDateUpdate, GlobalWord::Close,
                 std::move(onHidden));
}

void KTGameManager::ShowMasterDataUpdatedPopup(Callback onHidden) {
  OneButtonPopup(GlobalWord::InfomationTitle, GlobalWord::RestartForData, GlobalWord::Close,
                 std::move(onHidden));
}

void KTGameManager::ShowMaintenancePop() {
  plat::log::Error("the server reports maintenance");
}

void KTGameManager::ShowDebugPop(const std::string& title, const std::string& content) {
  plat::log::Error(title + " " + content);
}

void KTGameManager::ConfirmMigrationFinished(Callback cb) {
  std::weak_ptr<bool> alive = alive_;
  DataMigrationManager::I().ConfirmMigrationFinished([this, alive, cb](bool finished) {
    if (!alive.lock()) return;
    if (!finished) {
      KTUtil::SafeCall(cb);
      return;
    }
    // This device's data lives on another device now: nothing goes further from here.
    OneButtonPopup(GetWord("migration_finished_warning_title"),
                   GetWord("migration_finished_warning_text"), GlobalWord::Close, {});
  });
}

void KTGameManager::ShowContactUs() {
  auto mail = [this] {
    InquiryMail m;
    if (Initialized) {
      m.recipient = GetWord("inquiry_mail_recipient_address");
      m.subject = GetWord("inquiry_mail_title");
      m.body = GetWord("inquiry_mail_body");
    } else {
      // Before the master data is there, the built-in mail (an empty one reached nobody).
      m = KTUtil::BuiltInInquiryMail();
    }
    return m;
  };
  if (!AbstractDAO::HasDataBaseFile()) {
    KTUtil::OpenMailer(mail(), "");
    return;
  }
  auto* pc = PopupController::Instance();
  if (!pc) return;
  auto* p = pc->Create<CommonSPopup>();
  if (!p) return;
  p->Init(PopButtonType::YesNoButton, GlobalWord::ConfirmContactUsTitle,
          GlobalWord::ConfirmContactUsWord, GlobalWord::Close);
  p->SetCallback(
      PopButtonType::YesNoButton,
      [mail] {
        ShowLoading();
        DataMigrationManager::I().UploadContactUsData([mail](const std::string& id) {
          HideLoading();
          KTUtil::OpenMailer(mail(), id);
        });
      },
      [mail] { KTUtil::OpenMailer(mail(), ""); });
}

bool KTGameManager::OpenExternalUrl(const std::string& url) {
  auto scheme_is = [&url](std::string_view s) {
    if (url.size() <= s.size()) return false;
    for (size_t i = 0; i < s.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != s[i]) return false;
    return true;
  };
  if (!(scheme_is("https://") || scheme_is("market://") || scheme_is("mailto:"))) {
    plat::log::Error("a link of master data was not opened: only https, market and mailto");
    return false;
  }
  auto* dev = plat::os::Current();
  if (!dev) return false;
  dev->OpenUrl(url);
  return true;
}

// Reboot, version check, synchronisation ---------------------------------------------------

void KTGameManager::Reboot() {
  IsReboot() = true;
  Initialized = false;
  HasMasterCashe = false;
  LarkSceneLoader::LoadLaunch();
}

void KTGameManager::ResetNextMasterVersionCheckInterval(int64_t extendTime) {
  _lastVersionMasterCheckedAt = KTTimeUtil::GetNow() + extendTime;
}

bool KTGameManager::CanVersionMasterCheck() const {
  if (_lastVersionMasterCheckedAt == 0) return true;
  const auto interval =
      static_cast<int64_t>(std::trunc(GetParam("skip_version_check_interval", 0)));
  return KTTimeUtil::GetNow() >= _lastVersionMasterCheckedAt + interval;
}

bool KTGameManager::CanSyncServerData() const {
  // The outgame screen holder's Loading screen joins this test with the outgame scene.
  return !IsCheckServerDataProcessing && LarkSceneLoader::CurrentScene() == SceneDef::Outgame &&
         TutorialFinished();
}

void KTGameManager::SyncServerTime(Callback cb) {
  const bool was_loading = CommonLoading::AnyShown();
  routines_->Start(KTTimeUtil::GetServerTimeAsync(
      [this, cb](int64_t server_time, bool maintenance) {
        IsInMaintenance = maintenance;
        KTTimeUtil::InitDiffTimeFromServer(server_time);
        KTUtil::SafeCall(cb);
      },
      [this, cb, was_loading] {
        if (was_loading) HideLoading();
        ShowNetworkErrorPop([this, cb, was_loading] {
          if (was_loading) ShowLoading();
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
    if (showLoading) HideLoading();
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
    if (showLoading) ShowLoading();
    bool synced = false;
    SyncServerTime([&synced] { synced = true; });
    co_await plat::Until([&synced] { return synced; });
    if (IsDateUpdated(true)) {
      ShouldReboot = true;
      HideLoading();
      bool closed = false;
      ShowDateUpdatedPopup([&closed] { closed = true; });
      co_await plat::Until([&closed] { return closed; });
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
    ShowLoading();
    bool done = false;
    co_await SyncVersionMaster(&done);
  }
  finish();
}

plat::Routine KTGameManager::SyncVersionMaster(bool* done) {
  ResetNextMasterVersionCheckInterval(0);
  auto& dm = KD::I();
  co_await dm.GetVersionMasterDataAsync();
  const auto& v = KD::M().VersionEntity;
  if (v && !KTUtil::IsUnlockTargetAppVer(v->MinVersionAndroid)) {
    ShouldReboot = true;
    HideLoading();
    ShowForceUpdatePopup();
  } else if (v && v->EveryTimeUpdate != 1 &&
             dm.ShouldUpdateMasterVersion(KTDataManagerModel::Game)) {
    ShouldReboot = true;
    HideLoading();
    bool closed = false;
    ShowMasterDataUpdatedPopup([&closed] { closed = true; });
    co_await plat::Until([&closed] { return closed; });
    Reboot();
  }
  *done = true;
}

void KTGameManager::OnApplicationPause(bool paused) {
  if (!Initialized) return;
  // The advertising service hears of the pause here once it exists.
  if (auto* dev = plat::os::Current()) dev->CancelAllNotifications();
  if (!KD::I().PlayerDAO) return;
  if (paused) {
    KD::M().SavePlayerData();
    // The push service schedules the local notifications here once it exists.
    KTTimeUtil::MarkDiffTimeStale();
  } else {
    routines_->Start(ResumeLater());
  }
}

plat::Routine KTGameManager::ResumeLater() {
  co_await plat::Frames(3);
  ExecuteSyncServerData(true, true, nullptr);
}

// Back key ---------------------------------------------------------------------------------

void KTGameManager::OnBackKey() {
  if (auto* pc = PopupController::Existing(); pc && pc->HasPopup()) {
    pc->CloseLastPopup();
    return;
  }
  // The story interface and the outgame screen holder take the key here, in this order with
  // the data-transfer presenter, once they exist.
  if (auto* transfer = DataMigrationPresenter::Current()) {
    transfer->OnPressBackKey();
    return;
  }
  if (isShowAndroidAppQuitPopup || CommonLoading::AnyShown()) return;
  ShowQuitPopup();
}

void KTGameManager::ShowQuitPopup() {
  auto* pc = PopupController::Instance();
  if (!pc) return;
  auto* p = pc->Create<CommonSPopup>();
  if (!p) return;
  isShowAndroidAppQuitPopup = true;
  p->Init(PopButtonType::YesNoButton, GlobalWord::ConfirmAppQuitTitle,
          GlobalWord::ConfirmAppQuitWord, "閉じる");
  std::weak_ptr<bool> alive = alive_;
  // However it closes (either answer, or the back key), the next back key may ask again.
  p->OnHidden().AddListener([this, alive](PopupBase&) {
    if (alive.lock()) isShowAndroidAppQuitPopup = false;
  });
  p->SetCallback(
      PopButtonType::YesNoButton,
      [this, alive] {
        if (!alive.lock()) return;
        isShowAndroidAppQuitPopup = false;
        if (auto* dev = plat::os::Current())
          dev->Quit();
        else if (auto* e = plat::Engine::Current())
          e->Quit();
      },
      [this, alive] {
        if (alive.lock()) isShowAndroidAppQuitPopup = false;
      });
}

// Analytics --------------------------------------------------------------------------------

void KTGameManager::SendEvent(const std::string& eventName, const std::string& key,
                              const std::string& param) {
  if (auto* dev = plat::os::Current()) dev->AnalyticsEvent(eventName, {{key, param}});
}

void KTGameManager::SendTutorialCompletedEvent() {
  SendEvent(EventName::FinishedTutorial, "FinishedTutorial", "1");
}

}  // namespace Lark
