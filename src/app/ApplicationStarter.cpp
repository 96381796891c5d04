/*
 * Runs the title from launch to the first real scene. Start launches the Boot coroutine, which
 * prepares the data file, the bundles and the user ID, fills in the view and then shows the title,
 * at once or through the terms popup. From there the button handlers drive everything: most go
 * through StartInitialize, whose _state lets one initialisation run at a time and remembers that
 * it has succeeded. The start button then chains the migration check, an optional download and
 * HandOver, which picks the next scene. Work that can outlast the title holds a NodeRef and tests
 * it before touching this object.
 */
#include "app/ApplicationStarter.h"

#include <filesystem>

#include "app/CommonLoading.h"
#include "app/DevSettings.h"
#include "app/KTGameManager.h"
#include "app/KTUserIDManager.h"
#include "app/LanchLoadingScreen.h"
#include "app/SceneLoader.h"
#include "app/StartupViews.h"
#include "common/GlobalWord.h"
#include "common/KTAppVersion.h"
#include "common/KTUtil.h"
#include "common/Service.h"
#include "data/KTDataManager.h"
#include "data/LarkStoreParam.h"
#include "data/SecureStoreUtility.h"
#include "delivery/AssetBundleResources.h"
#include "delivery/AssetBundleResourcesBuiltIn.h"
#include "delivery/AssetBundleUtil.h"
#include "delivery/KTResourceCommon.h"
#include "delivery/ResourceDownloadFlow.h"
#include "game/TutorialService.h"
#include "lark/BuildSettings.h"
#include "migration/DataMigrationEntry.h"
#include "outgame/audio/KTAudioManager.h"
#include "outgame/audio/SoundNames.h"
#include "outgame/info/PopupTerms.h"
#include "outgame/notification/PushService.h"
#include "outgame/popup/CommonPopup.h"
#include "outgame/popup/PopupController.h"
#include "outgame/screen/OutgameScreenHolder.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/res/ResourceSource.h"
#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Node.h"
#include "platform/ui/Templates.h"
#include "story/StoryStarter.h"

namespace Lark {

namespace {
// KAM::I() may give null, in which case the title stays silent and the boot goes on.
void PlayHomeBgm() {
  if (auto* am = KAM::I()) am->PlayBGM(BgmName::Home);
}

// The volumes the player saved, as the player service reads them (it does not exist before the
// start-up): a player who muted the music does not hear it at the title.
SoundSetting SavedSoundSetting() {
  return {LarkStoreParam::SEVolume(), LarkStoreParam::BGMVolume(), LarkStoreParam::VoiceVolume()};
}

// The audio manager gets the function as its source of settings, and the three current values are
// also pushed once so that they hold before the title music starts. Boot calls this ahead of
// PlayHomeBgm for that reason.
void ApplySavedVolumes() {
  auto* am = KAM::I();
  if (!am) return;
  am->SetSettingSource(&SavedSoundSetting);
  const SoundSetting s = SavedSoundSetting();
  am->SetSEVolume(s.SeVolume);
  am->SetBgmVolume(s.BgmVolume);
  am->SetVoiceVolume(s.VoiceVolume);
}
}  // namespace

void RegisterStartupViews() {
  plat::ui::Templates::RegisterBehaviours<ApplicationStarter, CommonLoading, PopupTerms,
                                          LanchLoadingScreen>();
}

// The strings are the keys these references are bound by, so renaming one here means renaming it
// in the view too. The buttons, texts and layers are tested for null before use.
void ApplicationStarter::Bind(plat::ui::Fields& f) {
  f.Ref("_initScreen", _initScreen);
  f.Ref("_topScreen", _topScreen);
  f.Ref("_tapToStart", _tapToStart);
  f.Ref("_tapToDataMigration", _tapToDataMigration);
  f.Ref("_tapToInquiry", _tapToInquiry);
  f.Ref("_twitterButton", _twitterButton);
  f.Ref("_lineButton", _lineButton);
  f.Ref("_prologueButton", _prologueButton);
  f.Ref("_appVersion", _appVersion);
  f.Ref("_userId", _userId);
  f.Ref("_topCharaLayer", _topCharaLayer);
  f.Ref("_logo", _logo);
  f.Ref("_loading", _loading);
  f.Ref("_cacheClearButton", _cacheClearButton);
  f.Ref("_status", _status);
}

void ApplicationStarter::Start() {
  StartRoutine(Boot());
}

// A coroutine: each co_await hands control back until that step is done, so the order here is the
// order the player sees. A failed step is logged and the boot goes on, except that without a terms
// popup it ends before the title is shown.
plat::Routine ApplicationStarter::Boot() {
  // 1. The packaged data file, with the keys, into the data directory.
  bool copied = false;
  // The flag lives in the coroutine's frame, so its address stays valid while the copy runs.
  co_await KD::I().CopyDataFile(&copied);
  if (!copied) plat::log::Error("boot: the packaged data file could not be copied");
  // With the key in place, the database (if there is one yet) opens on a worker while the title
  // shows.
  if (copied) KD::I().PrepareDatabase();
  // 2. The content bundles shipped with the app; without them the title falls back to the
  // resources shipped with it.
  {
    auto init = AssetBundleResourcesBuiltIn::I().Initialize(
        [] { plat::log::Warn("boot: the built-in bundles are not available"); });
    co_await init;
  }
  // The player's ID, made at the first start, before the title shows it.
  {
    auto id = KTUserIDManager::InitUserIDAsync();
    co_await id;
  }
  // 3. One frame of preparations.
  AssetBundleResourcesBuiltIn::I().UnloadAll(false);
  // Clears what an earlier run may have left behind, since the title is entered again after a
  // reboot: no pending reboot, Home as the first outgame screen, and a state from which
  // StartInitialize will run.
  KM::I().ShouldReboot = false;
  OutgameScreenHolder::CurrentScreen() = OutgameScreenDef::Home;
  _state = InitState::ReadyToInit;
  if (auto* e = GetEngine()) e->SetTargetFrameRate(60);
  if (_tapToStart) _tapToStart->GetNode().SetActive(true);
  AttachButtons();
  if (_topCharaLayer) {
    auto chara = KTResourceCommon::InstantiatePrefab(
        "Prefabs/UI/topChara", AssetLoadType::BuiltInEncrypt, *_topCharaLayer);
    if (chara)
      _topChara = *chara;
    else
      plat::log::Warn(chara.error());
  }
  // The prologue can be replayed from the title once the saved tutorial phase has reached Finish;
  // before that the button shows but does not respond.
  if (_prologueButton)
    _prologueButton->interactable = LarkStoreParam::TutorialPhase() >= ToInt(TutorialPhase::Finish);
  if (_appVersion) _appVersion->text = "Ver." + KTAppVersion::GetAppVersion();
  if (_userId) _userId->text = "ID: " + KTUserIDManager::UserID();
  ApplySavedVolumes();
  co_await plat::Seconds(1);

  // 4. The terms gate.
  if (LarkStoreParam::IsAgreedTerms()) {
    // Terms accepted in an earlier run skip the popup, and the music starts together with the
    // title.
    ShowTopUI();
    PlayHomeBgm();
    co_return;
  }
  auto* pc = PopupController::Instance();
  auto* terms = pc ? pc->Create<PopupTerms>() : nullptr;
  if (!terms) {
    plat::log::Error("boot: the terms popup cannot be shown");
    co_return;
  }
  // The agreement is saved when the popup calls back, not when it opens, so quitting with the
  // popup still open brings it up again at the next launch.
  terms->OnStart = [this] {
    ShowTopUI();
    LarkStoreParam::SetIsAgreedTerms(true);
    PlayHomeBgm();
  };
}

// Swaps the initial screen for the title and adds the logo one second later, so the logo node is
// looked up again when the timer fires.
void ApplicationStarter::ShowTopUI() {
  if (_initScreen) _initScreen->SetActive(false);
  if (_topScreen) _topScreen->SetActive(true);
  Invoke(1.0, [this] {
    if (!_logo) return;
    _logo->SetActive(true);
    auto logo = KTResourceCommon::InstantiatePrefab("Prefabs/UI/Logo",
                                                    AssetLoadType::BuiltInEncrypt, *_logo);
    if (!logo) plat::log::Warn(logo.error());
  });
}

void ApplicationStarter::AttachButtons() {
  // Skips a missing button and clears the old listeners first, so attaching twice still gives one
  // action per tap.
  auto on = [](plat::ui::Button* b, std::function<void()> fn) {
    if (!b) return;
    b->on_click.RemoveAllListeners();
    b->on_click.AddListener(std::move(fn));
  };
  on(_tapToStart, [this] {
    // The button goes away before the work starts, so the start chain is not begun twice by a
    // double tap.
    _tapToStart->GetNode().SetActive(false);
    StartInitialize([this] {
      KM::I().ConfirmMigrationFinished([this] {
        // The download is passed over when nothing is needed or the developer setting says so;
        // both ways end in HandOver.
        if (!AssetBundleUtil::ShouldDownloadOnTop() || DevSettings::Get().skip_download) {
          HandOver();
          return;
        }
        StartResourceDownloading([this] { HandOver(); });
      });
    });
  });
  on(_tapToDataMigration, [this] { StartInitialize([this] { OnDataMigration(); }); });
  on(_tapToInquiry, [] { KM::I().ShowContactUs(); });
  on(_twitterButton, [] { KTUtil::OpenExternalUrl(Lark::build::kTwitterUrl); });
  on(_lineButton, [] { KTUtil::OpenExternalUrl(Lark::build::kLineUrl); });
  on(_prologueButton, [this] {
    StartInitialize([] {
      StoryStarter::SetTopPrologue();
      LarkSceneLoader::Load(SceneDef::Story);
    });
  });
  on(_cacheClearButton, [this] { ShowCacheClearConfirmPopup(nullptr); });
}

// Runs onInitialized once the game is initialised. In ReadyToInit it starts the work and keeps the
// callback for the end; in Finished it calls it straight away. While Initializing the new callback
// is discarded, so tapping the start button and then the migration button carries out the first
// action alone.
void ApplicationStarter::StartInitialize(Callback onInitialized) {
  switch (_state) {
    case InitState::Initializing:
      return;  // a second tap while initialising is dropped
    case InitState::Finished:
      KTUtil::SafeCall(onInitialized);
      return;
    case InitState::ReadyToInit:
      break;
  }
  CommonLoading::ShowOne();
  _state = InitState::Initializing;
  // The callback captures both this and self: self tells whether the node still exists, and this
  // may be used only after that test.
  plat::ui::NodeRef self = GetNode().Ref();
  KM::I().StartInit([this, self, onInitialized] {
    if (!self) return;  // the title went away meanwhile (a reboot)
    PushService::DeleteLocalPush();
    const auto& v = KD::M().VersionEntity;
    // A missing version row lets the start-up continue; the popup needs a row whose minimum
    // version this application does not meet.
    if (v && !KTUtil::IsUnlockTargetAppVer(v->MinVersionAndroid)) {
      CommonLoading::HideAny();
      KM::I().ShowForceUpdatePopup();
      return;  // stays Initializing: the title is blocked
    }
    // Day-change work is done before the callback, so whatever screen follows starts from the new
    // day's data.
    if (KM::I().IsDateUpdated(true)) KM::I().OnDateUpdated();
    CommonLoading::HideAny();
    KTUtil::SafeCall(onInitialized);
    // Set after the callback has returned, so a StartInitialize call made from inside the callback
    // still finds Initializing and is dropped.
    _state = InitState::Finished;
  });
}

void ApplicationStarter::StartResourceDownloading(Callback OnDownloadFinished) {
  // The downloader lives for the process; this title may be gone when it finishes.
  plat::ui::NodeRef self = GetNode().Ref();
  ResourceDownloadFlow::StartAtTitle(
      MakeDownloadView(_loading),
      [self, OnDownloadFinished] {
        if (self) KTUtil::SafeCall(OnDownloadFinished);
      },
      [] { LarkSceneLoader::Load(SceneDef::Launch); });
}

// Chooses the scene in a fixed order: an unfinished prologue first, then a developer's scene, then
// the outgame. The skip setting is applied before the phase is read, so a skipped tutorial already
// counts as Finish in the test below.
void ApplicationStarter::HandOver() {
  auto* tutorial = Service::Tutorial();
  if (tutorial && DevSettings::Get().skip_tutorial) tutorial->SetMainPhase(TutorialPhase::Finish);
  // Without a tutorial service the phase comes from the cached player row.
  const TutorialPhase phase =
      tutorial ? tutorial->MainPhase()
               : static_cast<TutorialPhase>(KD::M().PlayerEntity.Peek().TutorialPhase);
  // Phases below Home still owe the player the prologue; a phase equal to Home goes on to the
  // later choices.
  if (phase < TutorialPhase::Home) {
    if (tutorial) tutorial->ProceedTutorial(TutorialPhase::Prologue);
    StoryStarter::SetTutorialPrologue();
    LarkSceneLoader::Load(SceneDef::Story);
    return;
  }
  // A developer's scene (lark --open-scene), in the story select screen's place.
  if (const std::string& scene = DevSettings::Get().open_scene;
      !scene.empty() && StoryStarter::SetChapterForDevelopers(scene)) {
    LarkSceneLoader::Load(SceneDef::Story);
    return;
  }
  if (!LarkSceneLoader::IsInBuild(SceneDef::Outgame)) {
    // A scene this build does not have: the title stays, ready.
    ShowStatus("準備完了");
    plat::log::Info("start-up finished; the outgame scene is not in this build");
    return;
  }
  // The downloaded bundles are initialised before the outgame scene, which is loaded next, can ask
  // for them.
  AssetBundleResources::I().Initialize();
  LarkSceneLoader::Load(SceneDef::Outgame);
}

void ApplicationStarter::OnDataMigration() {
  OpenDataMigration();
}

// Nothing is deleted until the popup runs its callback. The title's button passes a null callback,
// which is why the call goes through SafeCall.
void ApplicationStarter::ShowCacheClearConfirmPopup(Callback OnCacheClearFinished) {
  CommonSPopup::Show(PopButtonType::YesNoButton, "確認", "端末のキャッシュを\nクリアしますか？",
                     "閉じる", [OnCacheClearFinished] {
                       AssetBundleUtil::DeleteLocalCache();
                       KTUtil::SafeCall(OnCacheClearFinished);
                     });
}

void ApplicationStarter::ShowStatus(const std::string& text) {
  if (!_status) return;
  _status->text = text;
  _status->GetNode().SetActive(true);
}

}  // namespace Lark
