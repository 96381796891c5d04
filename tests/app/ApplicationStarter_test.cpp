// The launch scene: terms gate, title, start-up taps and the force-update block.
#include <gtest/gtest.h>

#include "app/ApplicationStarter.h"
#include "app/DevSettings.h"
#include "app/KTGameManager.h"
#include "common/Service.h"
#include "data/KTDataManager.h"
#include "data/LarkStoreParam.h"
#include "game/StoryProgressService.h"
#include "game/TutorialService.h"
#include "outgame/audio/KTAudioManager.h"
#include "outgame/popup/PopupController.h"
#include "outgame/screen/OutgameScreenHolder.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/ui/Components.h"
#include "platform/ui/Node.h"
#include "platform/ui/SceneManager.h"
#include "platform/ui/World.h"
#include "story/StoryStarter.h"
#include "support/StartupFixture.h"

namespace Lark::test {
namespace {

std::string TextOf(Lark::test::StartupFixture& f, const std::string& name) {
  auto* n = f.Find(name);
  auto* t = n ? n->Get<plat::ui::Text>() : nullptr;
  return t ? t->text : "<none>";
}

ApplicationStarter* Starter(Lark::test::StartupFixture& f) {
  auto* n = f.Find("Launch");
  return n ? n->Get<ApplicationStarter>() : nullptr;
}

TEST(Boot, FirstStartShowsTheTermsAndLaterStartsSkipThem) {
  Lark::test::StartupFixture f;
  f.Launch();
  ASSERT_TRUE(f.Pump([&] { return f.Find("startButton") != nullptr; })) << "no terms popup";
  EXPECT_EQ(TextOf(f, "title"), "はじめに");
  ASSERT_NE(f.Find("Launch/topScreen"), nullptr);
  // The title waits behind the popup.
  EXPECT_FALSE(f.Find("Launch/topScreen")->ActiveSelf());
  EXPECT_FALSE(LarkStoreParam::IsAgreedTerms());
  ASSERT_TRUE(f.Press("startButton"));
  EXPECT_TRUE(f.Find("Launch/topScreen")->ActiveSelf());
  EXPECT_TRUE(LarkStoreParam::IsAgreedTerms());
  EXPECT_EQ(TextOf(f, "appVersion"), "Ver.1.0.0");
  EXPECT_EQ(TextOf(f, "userId").size(), std::string("ID: ").size() + 12);

  f.Launch();
  ASSERT_TRUE(f.Pump([&] { return f.Find("Launch/topScreen")->ActiveSelf(); }));
  EXPECT_EQ(f.Find("PopupMTerms"), nullptr);
}

TEST(Boot, ASecondTapWhileInitialisingIsIgnored) {
  Lark::test::StartupFixture f;
  f.Launch();
  ASSERT_TRUE(f.ReachTitle());
  auto* s = Starter(f);
  ASSERT_NE(s, nullptr);
  int first = 0, second = 0;
  s->StartInitialize([&] { ++first; });
  s->StartInitialize([&] { ++second; });
  EXPECT_EQ(s->State(), InitState::Initializing);
  ASSERT_TRUE(f.Pump([&] { return s->State() == InitState::Finished; }));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  // Finished: continues at once without a second start-up.
  int third = 0;
  s->StartInitialize([&] { ++third; });
  EXPECT_EQ(third, 1);
  EXPECT_EQ(f.Requests("/master/prd/version.json.encrypted.zip"), 1);
}

TEST(Boot, AnOutdatedApplicationIsBlockedByTheForceUpdatePopup) {
  Lark::test::StartupFixture f;
  f.SetVersionInfo(1, "9.0.0", 0);
  f.Publish();
  f.Launch();
  ASSERT_TRUE(f.ReachTitle());
  ASSERT_TRUE(f.Press("tapToStart"));
  ASSERT_TRUE(f.Pump([&] { return f.TopPopupText().find("新しいバージョンがあります") == 0; }));
  auto* s = Starter(f);
  EXPECT_EQ(s->State(), InitState::Initializing);
  EXPECT_FALSE(f.Initialized());
  // The popup stays and its button only opens the store.
  ASSERT_TRUE(f.Press("closeButton"));
  f.Pump([] { return false; }, 0.5);
  EXPECT_EQ(f.TopPopupText().find("新しいバージョンがあります"), 0u);
  // Further taps start nothing.
  int called = 0;
  s->StartInitialize([&] { ++called; });
  EXPECT_EQ(called, 0);
}

TEST(Boot, TheBackKeyClosesOnlyTheTopPopupAndAsksBeforeQuitting) {
  Lark::test::StartupFixture f;
  f.Launch();
  ASSERT_TRUE(f.ReachTitle());
  f.World().BackKey();
  ASSERT_TRUE(f.Pump([&] { return f.TopPopupText().find("アプリケーションを") == 0; }));
  EXPECT_TRUE(KM::I().isShowAndroidAppQuitPopup);
  // A second back key closes that popup, once it has opened, and quits nothing.
  f.World().BackKey();
  f.Pump([] { return false; }, 0.1);
  EXPECT_NE(f.Find("PopupS"), nullptr) << "the back key waits for the popup to open";
  ASSERT_TRUE(f.Pump([] { return !PopupController::Instance()->Popups().back()->IsOpening(); }));
  f.World().BackKey();
  ASSERT_TRUE(f.Pump([&] { return f.Find("PopupS") == nullptr; }));
  EXPECT_FALSE(f.GetEngine().QuitRequested());
  EXPECT_FALSE(KM::I().isShowAndroidAppQuitPopup);
  // And it may ask again.
  f.World().BackKey();
  EXPECT_TRUE(f.Pump([&] { return f.TopPopupText().find("アプリケーションを") == 0; }));
}

// Players tap anywhere on the title's picture to start, not only on its label; the buttons over
// the picture still answer for themselves.
TEST(Boot, TheWholeTitlePictureStartsTheGame) {
  Lark::test::StartupFixture f;
  f.Launch();
  ASSERT_TRUE(f.ReachTitle());
  auto* s = Starter(f);
  auto tap = [&](plat::ui::Vec2 at) {
    f.World().PointerDown(at);
    f.World().PointerUp(at);
  };
  f.World().Layout();
  const plat::ui::Rect inquiry = f.Find("tapToInquiry")->WorldRect();
  tap(inquiry.Center());
  f.Pump([] { return false; }, 0.3);
  EXPECT_EQ(s->State(), InitState::ReadyToInit) << "the inquiry button took that tap";
  while (auto* pc = PopupController::Existing()) {
    if (!pc->HasPopup()) break;
    pc->Popups().back()->Hide();
    f.Pump([] { return false; }, 0.5);
  }
  tap({200, 700});  // the house, far from the label
  EXPECT_EQ(s->State(), InitState::Initializing);
  EXPECT_FALSE(f.Find("Launch/topScreen/tapToStart")->ActiveSelf());
}

// A player who turned the music down does not hear it at full volume after the next start.
TEST(Boot, TheSavedVolumesApplyFromTheTitleOn) {
  Lark::test::StartupFixture f;
  f.Launch();
  ASSERT_TRUE(f.ReachTitle());
  LarkStoreParam::SetBGMVolume(0);
  LarkStoreParam::SetSEVolume(0.25f);
  LarkStoreParam::SetVoiceVolume(0.75f);
  f.Launch();
  ASSERT_TRUE(f.ReachTitle());
  auto* am = KAM::I();
  ASSERT_NE(am, nullptr);
  EXPECT_FLOAT_EQ(am->BgmVolume, 0);
  EXPECT_FLOAT_EQ(am->BgmSource->Volume(), 0) << "the title's music";
  EXPECT_FLOAT_EQ(am->SeVolume, 0.25f);
  EXPECT_FLOAT_EQ(am->VoiceVolume, 0.75f);
  EXPECT_EQ(am->Setting(), (SoundSetting{0.25f, 0, 0.75f})) << "the fade-in's source";
}

// A first start plays the prologue as part of the tutorial; once the tutorial is finished the
// title goes home, and its prologue button plays the title's own prologue.
TEST(Boot, AFirstStartGoesToThePrologueAndAFinishedTutorialHome) {
  for (const bool finished : {false, true}) {
    Lark::test::StartupFixture f;
    f.Launch();
    ASSERT_TRUE(f.ReachTitle());
    if (finished) LarkStoreParam::SetTutorialPhase(ToInt(TutorialPhase::Finish));
    ASSERT_TRUE(f.Press("tapToStart"));
    ASSERT_TRUE(f.Pump([&] { return f.World().Scenes().Current() != "Launch"; })) << finished;
    if (!finished) {
      EXPECT_EQ(f.World().Scenes().Current(), "Story");
      EXPECT_EQ(StoryStarter::SelectedChapter(), StoryStarter::PrologueLabel);
      EXPECT_EQ(StoryStarter::NextScene(), SceneDef::Outgame);
      EXPECT_EQ(Service::Tutorial()->MainPhase(), TutorialPhase::Prologue);
      continue;
    }
    ASSERT_TRUE(f.Pump([&] { return f.Initialized(); }));
    EXPECT_EQ(OutgameScreenHolder::CurrentScreen(), OutgameScreenDef::Home);

    f.Launch();
    ASSERT_TRUE(f.ReachTitle());
    ASSERT_TRUE(f.Press("prologueButton"));
    ASSERT_TRUE(f.Pump([&] { return f.World().Scenes().Current() == "Story"; }));
    EXPECT_EQ(StoryStarter::SelectedChapter(), StoryStarter::PrologueTopLabel);
    EXPECT_EQ(StoryStarter::NextScene(), SceneDef::Launch);
  }
}

// For developers, the title opens a scene in the story select screen's place.
TEST(Boot, ADevelopersSceneOpensAfterTheTitleOncePastThePrologue) {
  Lark::test::StartupFixture f;
  f.Launch();
  ASSERT_TRUE(f.ReachTitle());
  LarkStoreParam::SetTutorialPhase(ToInt(TutorialPhase::Home));
  DevSettings::Get().open_scene = "2_c1_s3";
  ASSERT_TRUE(f.Press("tapToStart"));
  ASSERT_TRUE(f.Pump([&] { return f.World().Scenes().Current() == "Story"; }));
  EXPECT_EQ(StoryStarter::SelectedChapter(), "2_c1_s3");
  auto* story = Service::StoryProgress();
  const auto list = story->GetPlayerStoryList(2, 1, 1);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].SceneId, 3);
  EXPECT_EQ(list[0].PurchaseType, ToInt(PurchaseType::StarChip));
  EXPECT_EQ(list[0].ChapterState, ToInt(ChapterState::NowReading));
}

}  // namespace
}  // namespace Lark::test
