/*
 * Brings the game from an opened database to running services, then answers lookups, popups and
 * the back key from that state. StartInit waits for the database and hands over to the data
 * manager's master-data routine. Init fills the player and master caches and builds the services
 * on top of them, and CompleteInitialization tells the waiting caller. Word and parameter lookups
 * read dictionaries that CacheMasterData fills, so before that they give only their defaults. The
 * services are owned here but published through Service as plain pointers, so that table has to be
 * emptied before they are destroyed.
 */
#include "app/KTGameManager.h"

#include <cmath>
#include <random>

#include "app/CharaAssets.h"
#include "app/CommonLoading.h"
#include "app/CommonService.h"
#include "app/KTTimeUtil.h"
#include "app/SceneLoader.h"
#include "common/EventName.h"
#include "common/GlobalWord.h"
#include "common/KTAppVersion.h"
#include "common/KTUtil.h"
#include "common/Service.h"
#include "data/AbstractDAO.h"
#include "data/KTDataManager.h"
#include "data/PlayerStoryRepair.h"
#include "game/GameRules.h"
#include "game/StoryDefs.h"
#include "migration/DataMigrationManager.h"
#include "migration/DataMigrationPresenter.h"
#include "outgame/ads/AdService.h"
#include "outgame/audio/KTAudioManager.h"
#include "outgame/help/HelpService.h"
#include "outgame/info/AnnounceService.h"
#include "outgame/info/EventBannerService.h"
#include "outgame/notification/PushService.h"
#include "outgame/popup/CommonPopup.h"
#include "outgame/popup/PopupController.h"
#include "outgame/screen/OutgameScreenHolder.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Device.h"
#include "platform/ui/World.h"
#include "story/StoryCustomUI.h"

namespace Lark {

namespace {

CommonSPopup* OneButtonPopup(const std::string& title, const std::string& text,
                             const std::string& button, std::function<void()> onClose) {
  return CommonSPopup::Show(PopButtonType::SingleButton, title, text, button, std::move(onClose));
}

}  // namespace

// Owns what the Service table points at. Members are destroyed in reverse order, so the advert and
// push services, which are built from objects of the rules, go before the rules do.
struct KTGameManager::Services {
  std::unique_ptr<CommonService> common;
  GameRules rules;
  std::unique_ptr<PushService> push;
  std::unique_ptr<AdService> ad;
  std::unique_ptr<EventBannerService> event_banner;
  std::unique_ptr<AnnounceService> announce;
  std::unique_ptr<HelpService> help;
};

namespace {

// The advertising service's view of the rest of the game.
AdService::Outside AdOutside() {
  AdService::Outside o;
  o.where = [] {
    std::string where = SceneName(LarkSceneLoader::CurrentScene());
    where += "/";
    where += ScreenName(OutgameScreenHolder::CurrentScreen());
    return where;
  };
  o.set_volumes = [](float bgm, float se, float voice) {
    auto* am = KAM::I();
    if (!am) return;
    am->SetBGMVolume(bgm);
    am->SetSEVolume(se);
    am->SetVoiceVolume(voice);
  };
  o.delay_master_check = [](int64_t seconds) {
    KM::I().ResetNextMasterVersionCheckInterval(seconds);
  };
  // Shared, because copying the function would otherwise copy the generator too, and each copy
  // would then draw the same sequence.
  auto engine = std::make_shared<std::mt19937>(std::random_device{}());
  // Both ends are included: the draw is 1 to 99, never 0 or 100.
  o.draw = [engine] { return std::uniform_int_distribution<int>(1, 99)(*engine); };
  return o;
}

}  // namespace

// The flag lives in the singleton registry, not in a manager object, and is returned by reference
// so that Reboot can set it and Init can clear it.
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
    // The subscriptions hold only a weak pointer: once the manager's members are gone it no longer
    // locks, and a late event does not touch a destroyed object.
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
  // The table still points into services_, which is destroyed only after this body, so it is
  // emptied first.
  if (services_) Service::Clear();
}

// Start-up ---------------------------------------------------------------------------------

void KTGameManager::StartInit(Callback onInitialized) {
  OnInitialized = std::move(onInitialized);
  if (Initialized) {
    // Runs a copy, so a callback that calls StartInit again can replace OnInitialized without
    // destroying the function being run.
    auto cb = OnInitialized;
    KTUtil::SafeCall(cb);
    return;
  }
  routines_->Start(InitGameSettings());
}

// Ends by starting the master-data routine on the data manager's own runner, so the end of this
// routine is not the end of the start-up. A failed set-up leaves through the popup, whose retry
// starts again from the first wait.
plat::Routine KTGameManager::InitGameSettings() {
  co_await plat::NextFrame();
  auto& dm = KD::I();
  co_await dm.WaitForDatabase();
  bool ready = false;
  co_await dm.InitPlayerDAOAsync(&ready);
  if (!ready) {
    // The database could not be set up: nothing can go on; the player sees the network popup,
    // whose retry sets it up again.
    ShowNetworkErrorPop([this] { routines_->Start(InitGameSettings()); });
    co_return;
  }
  // Counts the start-up as a version check just made, so the one on resume waits for its full
  // interval.
  ResetNextMasterVersionCheckInterval(0);
  IsAssetBundleMode = true;
  dm.Routines().Start(dm.GetMasterDataAsync(true, true));
}

bool KTGameManager::Init() {
  // A second call does nothing until Reboot drops the flag. A failed call leaves it down, so the
  // next one reads every table again.
  if (HasMasterCashe) return true;
  RefreshAppVersion();
  // The caches come before the services because the context below answers parameters from the
  // dictionary filled here.
  if (!CachePlayerData() || !CacheMasterData()) return false;
  RepairPlayerData();
  // The services: common, the game rules (chara, player, story progress, tutorial), push,
  // adverts and event banners. The announcement and help services come with their screens.
  GameContext ctx;
  ctx.param = [this](std::string_view k, float d) { return GetParam(std::string(k), d); };
  ctx.now = [] { return KTTimeUtil::GetNow(); };
  ctx.send_event = [this](const std::string& e, const std::string& k, const std::string& v) {
    SendEvent(e, k, v);
  };
  // Emptied before the old services are destroyed, so that no lookup in between can return a
  // pointer to one of them.
  Service::Clear();
  // The previous start-up's adverts let go of their networks before the new ones listen.
  services_.reset();
  auto rules = GameRules::Create(ctx, GameCharaAssets());
  auto push = std::make_unique<PushService>(ctx, *rules.player, *rules.tutorial);
  auto ad = std::make_unique<AdService>(ctx, *rules.player, *rules.story_progress, *rules.tutorial,
                                        AdOutside());
  // The initialisers must follow the member order of Services. Push and adverts were built above,
  // while the local rules still held the objects they take; from here on the local is moved from.
  services_ = std::make_unique<Services>(
      Services{std::make_unique<CommonService>(ctx.param, ctx.now), std::move(rules),
               std::move(push), std::move(ad), std::make_unique<EventBannerService>(ctx.now),
               std::make_unique<AnnounceService>(ctx.now), std::make_unique<HelpService>()});
  ServiceTable table;
  table.common = services_->common.get();
  // Filled from the rules in their final place, not from the local variable, so the table's
  // pointers stay good as long as services_ does.
  services_->rules.FillTable(table);
  table.push = services_->push.get();
  table.ad = services_->ad.get();
  table.event_banner = services_->event_banner.get();
  table.announce = services_->announce.get();
  table.help = services_->help.get();
  Service::Install(table);
  // Runs after Install, so a lookup through Service during it finds the new services.
  services_->rules.AtStartUp();
  // Also after a reboot: the new service's slots are empty, and a video that never loads
  // leaves the video button failing every tap.
  services_->ad->LoadAdOnBoot();
  // Set only after everything has succeeded; IsDateUpdated answers false until then.
  HasMasterCashe = true;
  IsReboot() = false;
  if (auto* e = plat::Engine::Current()) e->SetTimeScale(TimeScale);
  return true;
}

void KTGameManager::CompleteInitialization() {
  // Set before the callback runs, so a StartInit made inside it is answered at once instead of
  // beginning a second start-up.
  Initialized = true;
  auto cb = OnInitialized;
  KTUtil::SafeCall(cb);
}

void KTGameManager::RefreshAppVersion() {
  auto& p = KD::M().PlayerEntity;
  const std::string app = KTAppVersion::GetAppVersion();
  // Only a changed version resets the review state: with 1.2 saved and 1.3 running, the scene
  // count returns to 0 and the review is allowed again. A restart on 1.3 stops here and saves
  // nothing.
  if (p.Peek().OldAppVersion == app) return;
  p.Value().OldAppVersion = app;
  p.Value().SceneCountForReview = 0;
  p.Value().CanReview = true;
  (void)KD::M().SavePlayerEntity();  // logged; the next save writes it again
}

bool KTGameManager::CachePlayerData() {
  auto& dm = KD::I();
  auto& m = KD::M();
  m.PlayerDataMigrationEntity.reset();
  // The result is ignored on purpose of the flow below: only the five lists decide whether the
  // start-up can go on, and the entity was reset so no earlier row remains in it.
  dm.GetEntityData(1, m.PlayerDataMigrationEntity, PlayerDataMigrationEntity::TableName);
  m.PlayerStoryList = {};
  m.PlayerStoryStateList = {};
  m.PlayerAnnounceList = {};
  m.PlayerStorySelectList = {};
  m.PlayerStoryReadList = {};
  return dm.GetAllPlayerEntityDataList(m.PlayerStoryList, PlayerStoryEntity::TableName) &&
         dm.GetAllPlayerEntityDataList(m.PlayerStoryStateList, PlayerStoryStateEntity::TableName) &&
         dm.GetAllPlayerEntityDataList(m.PlayerAnnounceList, PlayerAnnounceEntity::TableName) &&
         dm.GetAllPlayerEntityDataList(m.PlayerStorySelectList,
                                       PlayerStorySelectEntity::TableName) &&
         dm.GetAllPlayerEntityDataList(m.PlayerStoryReadList, PlayerStoryReadEntity::TableName);
}

// Reads the tables in order and stops at the first failure. The lists may then be partly refilled,
// but both dictionaries still hold their previous content, because they are rebuilt only after
// every table was read.
bool KTGameManager::CacheMasterData() {
  auto& dm = KD::I();
  auto& m = KD::M();
  auto load = [&dm](auto& list) {
    using E = typename std::decay_t<decltype(list)>::value_type;
    // Cleared first, so a repeated start-up does not append to the rows of the last one.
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
  // For a keyword that appears twice the first row wins, since emplace leaves an existing entry
  // alone.
  for (const auto& w : m.WordList) WordDictionary.emplace(w.Keyword, w.Text);
  ParameterDictionary.clear();
  // Here the last row wins: rows of 1 and then 2 under one keyword leave 2.
  for (const auto& p : m.ParameterList) ParameterDictionary[p.Keyword] = p.Number;
  return true;
}

void KTGameManager::RepairPlayerData() {
  // A failed repair is only logged; Init carries on with the data as it is.
  if (RepairPlayerStory(KD::I()) != 0) plat::log::Error("player_story could not be repaired");
}

// Lookups ----------------------------------------------------------------------------------

std::string KTGameManager::GetWord(const std::string& Key, const std::string& def) const {
  // An empty default counts as no default, so a missing key then shows up as readable text naming
  // it. A key that exists with an empty text returns that empty text, not the default.
  auto it = WordDictionary.find(Key);
  if (it != WordDictionary.end()) return it->second;
  if (!def.empty()) return def;
  return "key :" + Key + " is none!";
}

std::string KTGameManager::GetWordByPlatForm(const std::string& key, const std::string& def) const {
  // Looks up "title" as "title_android" only; a missing suffixed key gives the default and never
  // falls back to the plain key.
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
  // The fraction is cut off before comparing: 1.0 and 1.9 are true, while 0.9 and 2.0 are false.
  return std::trunc(GetParam(key, def)) == 1.0f;
}

bool KTGameManager::IsAppVersionUp() const {
  // True only until RefreshAppVersion has stored the running version, which Init does as its first
  // step.
  return KTAppVersion::GetAppVersion() != KD::M().PlayerEntity.Peek().OldAppVersion;
}

// Daily boundary ---------------------------------------------------------------------------

bool KTGameManager::TutorialFinished() const {
  // The service answers once it is installed; before that the saved phase decides, and phases at
  // or beyond Finish count as finished.
  if (auto* t = Service::Tutorial()) return t->IsFinishTutorial();
  return KD::M().PlayerEntity.Peek().TutorialPhase >= ToInt(TutorialPhase::Finish);
}

bool KTGameManager::IsDateUpdated(bool waitTutorial) const {
  if (!HasMasterCashe) return false;
  if (waitTutorial && !TutorialFinished()) return false;
  // The comparison is strict: with a boundary of 1000 the date has not changed at 1000 and has at
  // 1001. A saved 0 counts as passed.
  return KD::M().PlayerEntity.Peek().NextDateUpdateAt < KTTimeUtil::GetNow();
}

void KTGameManager::OnDateUpdated() {
  if (auto* p = Service::Player()) {
    p->AddDailyChip();
    p->ResetDailyVideoAdWatchedCount();
  }
  // Without moving the boundary IsDateUpdated would stay true, and the daily chip would be given
  // again on the next check.
  SetNextDate();
}

void KTGameManager::SetNextDate() {
  KD::M().PlayerEntity.Value().NextDateUpdateAt = KTTimeUtil::GetNextDate();
  (void)KD::M().SavePlayerEntity();  // logged; the next save writes it again
}

// Popups -----------------------------------------------------------------------------------

void KTGameManager::ShowNetworkErrorPop(Callback onHidden) {
  // Remembered so that the loading display, hidden to leave the popup in front, comes back before
  // the retry runs.
  const bool was_loading = CommonLoading::AnyShown();
  if (was_loading) CommonLoading::HideAny();
  // A retry cannot help while the storage is full: the player has to free space first.
  const bool full = plat::os::TakeStorageFull();
  auto* p = OneButtonPopup(full ? GlobalWord::StorageFullTitle : GlobalWord::NetworkErrorTitle,
                           full ? GlobalWord::StorageFullWord : GlobalWord::NetworkErrorWord,
                           GlobalWord::Close, [was_loading, onHidden] {
                             if (was_loading) CommonLoading::ShowOne();
                             KTUtil::SafeCall(onHidden);
                           });
  if (!p) {
    // Without a popup the retry still has to happen, or the start-up would wait for ever.
    plat::log::Error(std::string(GlobalWord::NetworkErrorTitle) + ": retrying");
    // The callback is a parameter, not a capture: parameters are copied into the routine's frame,
    // while captures would vanish with this temporary lambda before the second has passed.
    // Unscaled time lets the retry come even when the game's time scale is 0.
    routines_->Start([](Callback cb) -> plat::Routine {
      co_await plat::Seconds(1, plat::TimeKind::Unscaled);
      KTUtil::SafeCall(cb);
    }(onHidden));
  }
}

void KTGameManager::ShowForceUpdatePopup() {
  auto* p =
      OneButtonPopup(GlobalWord::InfomationTitle, GlobalWord::ForceUpdateWord, GlobalWord::Yes, [] {
        const auto& v = KD::M().VersionEntity;
        if (v) KTUtil::OpenExternalUrl(v->ForceUpdateLinkAndroid);
      });
  if (!p) return;
  // The outdated application stays blocked: the popup never goes.
  p->IsDisableHide = true;
  p->DisableCancel();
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
    // The answer may come after the manager is gone, so nothing below may use this before the
    // check.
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
  // Built when the mailer opens, not when the popup is shown, so the texts match the state of the
  // start-up at that moment.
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
  // Without a database file there is nothing to upload, so the mail opens directly with an empty
  // id.
  if (!AbstractDAO::HasDataBaseFile()) {
    KTUtil::OpenMailer(mail(), "");
    return;
  }
  CommonSPopup::Show(
      PopButtonType::YesNoButton, GlobalWord::ConfirmContactUsTitle,
      GlobalWord::ConfirmContactUsWord, GlobalWord::Close,
      [mail] {
        CommonLoading::ShowOne();
        // The mail waits for the upload, because the id it hands back goes into the mailer. The
        // second answer below skips the upload and passes an empty id.
        DataMigrationManager::I().UploadContactUsData([mail](const std::string& id) {
          CommonLoading::HideAny();
          KTUtil::OpenMailer(mail(), id);
        });
      },
      [mail] { KTUtil::OpenMailer(mail(), ""); });
}

// Back key ---------------------------------------------------------------------------------

void KTGameManager::OnBackKey() {
  // The key goes to the first taker in a fixed order: a running scene change swallows it, then the
  // last popup, the story, the data transfer and the current screen. The quit question is reached
  // only when none of these takes it.
  auto* holder = OutgameScreenHolder::Existing();
  if (holder && holder->IsSceneChangeInProgress) return;
  if (auto* pc = PopupController::Existing(); pc && pc->HasPopup()) {
    pc->CloseLastPopup();
    return;
  }
  if (auto* story = StoryCustomUI::Current()) {
    story->OnBackKey();
    return;
  }
  if (auto* transfer = DataMigrationPresenter::Current()) {
    transfer->OnPressBackKey();
    return;
  }
  if (holder) {
    if (holder->OnPressBackKey()) return;
    // Only the home screen offers to quit; the others without a back action ignore the key.
    if (OutgameScreenHolder::CurrentScreen() != OutgameScreenDef::Home) return;
  }
  // The flag keeps repeated presses from stacking quit popups, and a visible loading display
  // blocks the question as well.
  if (isShowAndroidAppQuitPopup || CommonLoading::AnyShown()) return;
  ShowQuitPopup();
}

void KTGameManager::ShowQuitPopup() {
  std::weak_ptr<bool> alive = alive_;
  auto* p = CommonSPopup::Show(
      PopButtonType::YesNoButton, GlobalWord::ConfirmAppQuitTitle, GlobalWord::ConfirmAppQuitWord,
      "閉じる",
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
  if (!p) return;
  // Set only once the popup exists; setting it earlier would let a failed Show block every later
  // quit question.
  isShowAndroidAppQuitPopup = true;
  // However it closes (either answer, or the back key), the next back key may ask again.
  p->OnHidden().AddListener([this, alive](PopupBase&) {
    if (alive.lock()) isShowAndroidAppQuitPopup = false;
  });
}

// Analytics --------------------------------------------------------------------------------

void KTGameManager::SendEvent(const std::string& eventName, const std::string& key,
                              const std::string& param) {
  // Without a current device the event is dropped, not queued.
  if (auto* dev = plat::os::Current()) dev->AnalyticsEvent(eventName, {{key, param}});
}

void KTGameManager::SendTutorialCompletedEvent() {
  SendEvent(EventName::FinishedTutorial, "FinishedTutorial", "1");
}

}  // namespace Lark
