/*
 * Plays one visit of the story scene and decides where it goes next. Callers put the scene to play
 * in the shared state before loading; Start then runs Play, which makes the engine, jumps to the
 * label and waits for the end. The engine's end hook runs OnScenarioEnd, which holds the engine
 * and either offers the next scene or ends the story. Going on jumps within the same engine, so
 * Play stays at its one wait and only the last scene reaches its closing steps.
 */
#include "story/StoryStarter.h"

#include <cstdio>
#include <utility>

#include "app/CommonLoading.h"
#include "app/KTGameManager.h"
#include "app/LanchLoadingScreen.h"
#include "common/Service.h"
#include "common/SingletonRegistry.h"
#include "data/KTDataManager.h"
#include "delivery/KTResourceCommon.h"
#include "game/PlayerService.h"
#include "game/StoryProgressService.h"
#include "game/StoryUtil.h"
#include "game/TutorialService.h"
#include "outgame/ads/OutgameAds.h"
#include "outgame/audio/KTAudioManager.h"
#include "outgame/audio/SoundNames.h"
#include "outgame/chara/StoryCharacters.h"
#include "outgame/popup/PopupController.h"
#include "platform/core/Log.h"
#include "platform/ui/Fields.h"
#include "platform/vn/ScenarioEngine.h"
#include "platform/vn/StoryView.h"
#include "story/ContinueStoryPopup.h"
#include "story/CustomCommandManager.h"
#include "story/StoryCustomUI.h"
#include "story/StoryReadState.h"
#include "story/StorySheetWatch.h"
#include "story/StorySound.h"

namespace Lark {

namespace {

// Kept apart from the behaviour, since each load of the story scene makes a new StoryStarter that
// reads these values again.
struct StarterState {
  std::string selected_chapter;
  SceneDef next_scene = SceneDef::Outgame;
  int chara_id = 0;
  int chapter_id = 0;
  int scene_id = 0;
  StoryStarter::PrologueDownload prologue_download;
  // After a writer's saved sheet reloaded the scene: the label to read again from its start.
  std::string replay_label;
};

StarterState& State() {
  return SingletonRegistry::Get().Slot<StarterState>();
}

// The story hides the rectangle banner and the full-screen advert and shows the banner when it
// starts, and hides both when a scene ends.
void ShowStoryAdverts() {
  OutgameAds::HideRectangleBanner();
  OutgameAds::HideFullScreenAd();
  OutgameAds::ShowBanner();
}
void HideStoryAdverts() {
  OutgameAds::HideRectangleBanner();
  OutgameAds::HideFullScreenAd();
}

void SetPrologue(const char* label, SceneDef next) {
  auto& s = State();
  s.selected_chapter = label;
  s.next_scene = next;
  // The prologue belongs to no brother's chapter: nothing of an earlier scene may carry over
  // into its choices or its end.
  s.chara_id = s.chapter_id = s.scene_id = 0;
  if (auto* story = Service::StoryProgress()) story->CurrentChapterChunk = {0, 0};
}

}  // namespace

std::string StoryStarter::SceneLabel(int charaId, int chapterId, int sceneId) {
  return std::to_string(charaId) + "_c" + std::to_string(chapterId) + "_s" +
         std::to_string(sceneId);
}

// The tail character catches a longer number: "1_c2_s34" fills four fields instead of three. The
// size check catches blanks, which sscanf skips before a number: "1_c 2_s3" fills three fields but
// has 8 characters.
std::optional<StoryStarter::SceneOfLabel> StoryStarter::ParseSceneLabel(const std::string& label) {
  SceneOfLabel s;
  char tail = 0;
  // Exactly "C_cN_sM" with one digit each and nothing after it.
  if (std::sscanf(label.c_str(), "%1d_c%1d_s%1d%c", &s.CharaId, &s.ChapterId, &s.SceneId, &tail) !=
          3 ||
      label.size() != 7) {
    return std::nullopt;
  }
  if (s.CharaId < 1 || s.CharaId > 6 || s.ChapterId < 1 || s.ChapterId > 9 || s.SceneId < 1 ||
      s.SceneId > StoryProgressService::SceneCountPerChapter) {
    return std::nullopt;
  }
  return s;
}

bool StoryStarter::SetChapterForDevelopers(const std::string& label) {
  auto s = ParseSceneLabel(label);
  auto* story = Service::StoryProgress();
  if (!s || !story) return false;
  // The lap is passed on as it stands, so opening a scene this way does not start a new one.
  // SetChapter comes last because it saves the player data.
  const int lap = story->GetPlayerStoryStateEntity(s->CharaId).CountOfLap;
  story->UpdatePlayerStoryEntity(s->CharaId, s->ChapterId, s->SceneId, ChapterState::NowReading,
                                 lap, PurchaseType::StarChip);
  SetChapter(s->CharaId, s->ChapterId, s->SceneId, true);
  return true;
}

// Besides the ids this sets where the visit ends, as an earlier SetTopPrologue may have left
// Launch there. A replay without progress leaves the continue point alone, so rereading an old
// scene does not move the place where the player stopped.
void StoryStarter::SetChapter(int charaId, int chapterId, int sceneId, bool canUpdateProgress) {
  auto& s = State();
  s.selected_chapter = SceneLabel(charaId, chapterId, sceneId);
  s.chara_id = charaId;
  s.chapter_id = chapterId;
  s.scene_id = sceneId;
  if (auto* story = Service::StoryProgress()) {
    story->CanUpdateProgress = canUpdateProgress;
    story->CurrentChapterChunk = {chapterId, sceneId};
    auto& record = story->GetPlayerStoryStateEntity(charaId);
    if (canUpdateProgress) {
      record.ContinueChapterId = chapterId;
      record.ContinueSceneId = sceneId;
    }
    (void)KD::M().SavePlayerData();  // logged; the next save writes it again
  }
  s.next_scene = SceneDef::Outgame;
}

void StoryStarter::SetTopPrologue() {
  SetPrologue(PrologueTopLabel, SceneDef::Launch);
}

void StoryStarter::SetTutorialPrologue() {
  SetPrologue(PrologueLabel, SceneDef::Outgame);
}

bool StoryStarter::IsPrologue() {
  const std::string& c = State().selected_chapter;
  return c == PrologueLabel || c == PrologueTopLabel;
}

int StoryStarter::CharaId() {
  return State().chara_id;
}
int StoryStarter::ChapterId() {
  return State().chapter_id;
}
int StoryStarter::SceneId() {
  return State().scene_id;
}
std::string StoryStarter::SelectedChapter() {
  return State().selected_chapter;
}
SceneDef StoryStarter::NextScene() {
  return State().next_scene;
}

void StoryStarter::SetPrologueDownload(PrologueDownload start) {
  State().prologue_download = std::move(start);
}

StoryStarter::StoryStarter() = default;

// The save at the end also covers a scene that goes away without passing through LeaveStory or
// ReloadSheets.
StoryStarter::~StoryStarter() {
  // The engine refers to the view, the sound and the read state: it goes first.
  engine_.reset();
  if (read_state_) read_state_->Save();
}

void StoryStarter::Bind(plat::ui::Fields& f) {
  f.Ref("_view", _view);
  f.Ref("_customUI", _customUI);
  f.Ref("_loading", _loading);
}

void StoryStarter::Start() {
  StartRoutine(Play());
}

void StoryStarter::Update() {
  // Once the visit is ending or has been given up, a saved sheet must not load a second scene over
  // the one being loaded.
  if (!watch_ || finished_ || aborted_) return;
  if (auto* engine = GetEngine(); engine && watch_->Poll(engine->UnscaledDeltaTime(), GetNode())) {
    ReloadSheets();
  }
}

void StoryStarter::ReloadSheets() {
  // Set before anything else, so that LeaveStory returns at once and Update stops polling while
  // the scene reloads.
  finished_ = true;
  // With no label being read, replay_label stays as it is. Play empties it on each visit, so the
  // next one then reads the selected chapter.
  if (engine_ && !engine_->CurrentLabel().empty()) State().replay_label = engine_->CurrentLabel();
  plat::log::Info("story: a sheet was saved; reading '" + State().replay_label + "' again");
  if (read_state_) read_state_->Save();
  KTSceneLoader::Load(SceneName(SceneDef::Story));
}

void StoryStarter::OnApplicationPause(bool paused) {
  // The system may end a paused app without running its destructors, so what was read is saved
  // now.
  if (paused && read_state_) read_state_->Save();
}

// The order matters: the engine takes references to the view and the sound, so both exist before
// it, and the hooks and the read store are in place before Load, which asks for the scenario set.
// On false the engine may exist without a set, so Play must not go on with it.
bool StoryStarter::PrepareEngine() {
  auto* engine = GetEngine();
  if (!_view || !engine) {
    plat::log::Error("story: the story scene has no view to play in");
    return false;
  }
  sound_ = std::make_unique<StorySound>(*engine);
  read_state_ = std::make_unique<StoryReadState>();
  engine_ = std::make_unique<plat::vn::ScenarioEngine>(*engine, *_view, *sound_);
  _view->Attach(*engine_);
  StoryCharacters::Install(*_view);
  auto& h = engine_->GetHooks();
  watch_ = StorySheetWatch::ForDevelopers();
  // The hook looks at watch_ on each load through `this`, so watch_ has to stay in place as long
  // as the engine can ask for sheets.
  h.load = [this](const std::string& path, plat::res::AssetType type) {
    // A watched folder's sheets come from the writer's desk, never from the built copy.
    if (watch_ && StorySheetWatch::IsSheet(path)) return watch_->Read(path, type);
    return KTResourceCommon::Load(path, type, AssetLoadType::DL);
  };
  h.on_scenario_end = [this](plat::vn::ScenarioEngine&) { OnScenarioEnd(); };
  CustomCommandManager::Attach(*engine_);
  engine_->SetReadStore(read_state_.get());
  // Only shows the findings. The result is dropped because Load below decides whether the story
  // can play.
  if (watch_) (void)watch_->Check(GetNode());
  if (auto r = engine_->Load(ScenarioIndex); !r) {
    plat::log::Error("story: the scenario set did not load: " + r.error());
    if (watch_) {
      StorySheetWatch::ShowReport(
          GetNode(), "Not loaded (save the sheet again once it is fixed):\n" + r.error());
    }
    return false;
  }
  return true;
}

// The whole visit as one routine. Each co_await gives control back to the frame loop, so popups,
// the hook and Update run in between and can change aborted_, CanShowLoading and the ids. For this
// reason the ids are read again after the waits and not kept from the start.
plat::Routine StoryStarter::Play() {
  auto& s = State();
  // 1. The prologue of a first start reads while the content downloads.
  auto* gm = KTGameManager::Instance();
  auto* tutorial = Service::Tutorial();
  // The download starts only in asset bundle mode and before the tutorial is finished. In other
  // cases CanShowLoading is cleared at once, or the wait near the end of this routine would have
  // nothing to end it.
  if (IsPrologue() && s.prologue_download && gm && gm->IsAssetBundleMode && tutorial &&
      !tutorial->IsFinishTutorial()) {
    s.prologue_download(*this);
  } else {
    CanShowLoading = false;
  }
  // 2.-4.
  std::string label = s.selected_chapter.empty() ? DefaultChapter : s.selected_chapter;
  ShowStoryAdverts();
  const bool prepared = PrepareEngine();
  // Taken out before the check for failure, so a label is replayed by one visit at most and cannot
  // turn up in a later one.
  const std::string replay = std::exchange(s.replay_label, {});
  if (!prepared) {
    // At the writer's desk the story waits for the fix instead.
    if (!watch_) Abort("the scenario set did not load");
    co_return;
  }
  // The writer may have removed or renamed the label; the selected chapter is read then.
  if (!replay.empty() && engine_->HasLabel(replay)) label = replay;
  if (auto r = engine_->JumpToLabel(label); !r) {
    Abort(r.error());
    co_return;
  }
  // 5.-6.
  ApplyPlayerSettings();
  if (_customUI) engine_->InitCustomInterface(*_customUI);
  // 7.-8.
  co_await plat::Until([this] { return engine_->IsStarted(); });
  // The music from the screen before plays on until the engine has started, and LeaveStory brings
  // the home music back.
  if (auto* am = KAM::I()) am->StopBGM();
  // 9. Before the engine's first frame, so even the first line shows the player's names.
  auto* player = Service::Player();
  const std::pair<const char*, std::string> names[] = {
      {"player_first_name", player ? player->FirstName() : ""},
      {"player_last_name", player ? player->LastName() : ""}};
  for (const auto& [param, value] : names) {
    // An empty name is not sent, which leaves the scenario's own value for that parameter.
    if (value.empty()) continue;
    for (;;) {
      // Three results are told apart: an error ends the tries, true means the value is set, and
      // false means not yet, so the next frame tries again.
      auto r = engine_->TrySetParameter(param, plat::vn::Value::Text(value));
      // A parameter the scenario does not declare never becomes settable: reported once.
      if (!r || *r) break;
      co_await plat::NextFrame();
    }
  }
  // 10.
  co_await plat::Until([this] { return engine_->IsEndScenario(); });
  if (aborted_) co_return;
  if (_customUI) _customUI->ShowEndMark();
  co_await plat::Seconds(EndWait);
  // 12.-13.
  if (!IsPrologue()) {
    if (auto* story = Service::StoryProgress()) {
      // The ids are those of the last scene read, because GoOnToNextScene moves them on and writes
      // the progress of the scenes before it. The zeros then clear the continue point that
      // SetChapter stored.
      story->UpdateProgressIfNeeded(CharaId(), ChapterId(), SceneId());
      auto& record = story->GetPlayerStoryStateEntity(CharaId());
      record.ContinueChapterId = 0;
      record.ContinueSceneId = 0;
      (void)KD::M().SavePlayerData();  // logged; the next save writes it again
    }
    LeaveStory();
    co_return;
  }
  if (CanShowLoading) {
    // The download's own screen, with the progress it has had all along; a story scene
    // without one shows the common indicator instead.
    if (_loading) {
      _loading->GetNode().SetAsLastSibling();  // over the end mark, which went last
      _loading->Show();
    } else {
      CommonLoading::ShowOne();
    }
    OutgameAds::HideBanner();
    // The download clears this flag through the starter it was given; until then the routine looks
    // at it again and again, so a download that ended earlier costs no wait.
    co_await plat::Until([this] { return !CanShowLoading; });
    if (_loading) {
      _loading->Hide();
    } else {
      CommonLoading::HideAny();
    }
  }
  LeaveStory();
}

void StoryStarter::ApplyPlayerSettings() {
  if (auto* story = Service::StoryProgress()) story->ResetAdded();
  if (auto* player = Service::Player()) {
    engine_->SetMessageSpeed(StoryUtil::GetTextSpeed(player->TextSpeed()));
    engine_->SetBgmVolume(player->BGMVolume());
    engine_->SetSeVolume(player->SEVolume());
    engine_->SetVoiceVolume(player->VoiceVolume());
  }
}

void StoryStarter::OnScenarioEnd() {
  // Holds the engine at the end of the label while the player chooses. GoOnToNextScene and
  // PlainEnd let it go again, so a way out of the offer has to lead to one of them.
  engine_->SetWaitingForInput(true);
  auto* story = Service::StoryProgress();
  auto* player = Service::Player();
  const int chara = CharaId(), chapter = ChapterId(), scene = SceneId();
  // The prologue has no chapter of its own: it never offers "0_c0_s1".
  if (!IsPrologue() && story && player && story->CanContinueToNextScene() && chapter >= 1) {
    const ChapterChunk next = StoryProgressService::GetNextScene(chapter, scene);
    const bool ending = StoryProgressService::GetChapterType(chapter) != ChapterType::Normal;
    const bool no_ending =
        story->GetPlayerStoryStateEntity(chara).PlayableEnding == ToInt(Ending::None);
    const std::string label = SceneLabel(chara, next.ChapterId, next.SceneId);
    // Offers go no further than the present chapter. After 1_c1_s2 the next is chapter 1, scene 3,
    // so 1_c1_s3 is offered; a next scene in another chapter ends the story plainly. An ending
    // chapter is offered on only when the player has a playable ending.
    if (next.ChapterId == chapter && !(ending && no_ending)) {
      if (!engine_->HasLabel(label)) {
        plat::log::Error("story: the scenario has no label '" + label +
                         "'; the next scene is not offered");
      } else {
        // A replay without progress (the home screen's endings) reads on for free.
        const bool opened =
            !story->CanUpdateProgress || story->IsAlreadyOpenScene(chara, chapter, next.SceneId);
        ChipConsumption c =
            player->GetConsumption(player->Context().IntParam("scene_consume_chip", 3));
        c.Chapter = next.ChapterId;
        c.Scene = next.SceneId;
        OfferNextScene(c, opened);
        return;
      }
    }
  }
  PlainEnd();
}

void StoryStarter::OfferNextScene(const ChipConsumption& consumption, bool opened) {
  auto* pc = PopupController::Instance();
  auto* popup = pc ? pc->Create<ContinueStoryPopup>() : nullptr;
  // Without a popup nobody could answer, and the engine would wait for input for good.
  if (!popup) {
    PlainEnd();
    return;
  }
  // The popup and the advert can call back after this node is gone, so each callback tests this
  // reference before it touches `this`.
  plat::ui::NodeRef self = GetNode().Ref();
  auto close = [popup] {
    if (!popup->IsClosing()) popup->Hide();
  };
  popup->Init(
      consumption, opened,
      [this, self, consumption, opened, close] {
        if (!self) return;
        if (!opened) {
          if (consumption.After < 0) return;  // short: the popup stays
          auto* story = Service::StoryProgress();
          auto* player = Service::Player();
          if (!story || !player) return;
          const int lap = story->GetPlayerStoryStateEntity(CharaId()).CountOfLap;
          // ChapterId() is still the scene just read, which fits because an offer stays within one
          // chapter; only the scene number comes from the offer.
          story->UpdatePlayerStoryEntity(CharaId(), ChapterId(), consumption.Scene,
                                         ChapterState::NowReading, lap, PurchaseType::StarChip);
          player->UseChip(consumption.UseCount);
        }
        close();
        GoOnToNextScene();
      },
      [this, self, close] {
        if (!self) return;
        close();
        PlainEnd();
      },
      // After the video, watched or not, the offer is made again with the chips it brought.
      OutgameAds::CanShowVideoAd() ? ContinueStoryPopup::Callback([this, self, close] {
        if (!self) return;
        close();
        // Running OnScenarioEnd anew, instead of showing this popup again, works out the
        // consumption from the chips held now.
        auto again = [this, self] {
          if (self) OnScenarioEnd();
        };
        OutgameAds::ShowRewardVideoAd(again, again);
      })
                                   : nullptr);
}

void StoryStarter::GoOnToNextScene() {
  auto* story = Service::StoryProgress();
  if (!story || !engine_) return;
  HideStoryAdverts();
  engine_->ClearBacklog();
  // Worked out before SetChapter replaces the ids. The progress call below also needs the old
  // ones, as it is about the scene that has just ended.
  const ChapterChunk next = StoryProgressService::GetNextScene(ChapterId(), SceneId());
  const std::string label = SceneLabel(CharaId(), next.ChapterId, next.SceneId);
  story->UpdateProgressIfNeeded(CharaId(), ChapterId(), SceneId());
  if (read_state_) read_state_->Save();
  // Keeps the replay's flag: a replay never pays and never changes clear states.
  SetChapter(CharaId(), next.ChapterId, next.SceneId, story->CanUpdateProgress);
  (void)engine_->JumpToLabel(label);
  // Let go only after the jump, so the engine goes on from the new label and not from the old
  // one's end.
  engine_->SetWaitingForInput(false);
}

void StoryStarter::PlainEnd() {
  HideStoryAdverts();
  if (!engine_) return;
  engine_->SetWaitingForInput(false);
  // Ending the scenario lets Play pass its wait for the end and do the closing steps.
  engine_->EndScenario();
}

// The scene stays up behind the error popup and is left from the popup's callback. Nothing on this
// way writes story progress.
void StoryStarter::Abort(const std::string& why) {
  plat::log::Error("story: '" + SelectedChapter() + "' cannot be played: " + why);
  aborted_ = true;
  plat::ui::NodeRef self = GetNode().Ref();
  KM::I().ShowNetworkErrorPop([this, self] {
    if (self) LeaveStory();
  });
}

void StoryStarter::LeaveStory() {
  // The popup's callback and Play can both arrive here, and ReloadSheets sets the same flag, so
  // the first one decides which scene is loaded.
  if (finished_) return;
  finished_ = true;
  if (read_state_) read_state_->Save();
  if (auto* am = KAM::I()) am->PlayBGM(BgmName::Home);
  LarkSceneLoader::Load(NextScene());
}

}  // namespace Lark
