// A scene played through the story scene: from SetChapter to the return to the outgame, the
// next-scene offer at the end of scenes 1 to 4, and the starts that cannot play.
#include "story/StoryStarter.h"

#include <gtest/gtest.h>

#include "common/Service.h"
#include "data/KTDataManager.h"
#include "game/PlayerService.h"
#include "game/StoryProgressService.h"
#include "outgame/ads/AdService.h"
#include "outgame/popup/PopupController.h"
#include "platform/ads/Networks.h"
#include "platform/ads/ScriptedBackend.h"
#include "platform/ui/Components.h"
#include "platform/vn/ScenarioEngine.h"
#include "story/ContinueStoryPopup.h"
#include "support/StoryFixture.h"

namespace Lark::test {
namespace {

// Brother 1's chapter 1 and chapter 8, every scene two lines long with points in scene 2.
std::string Chapter(int chapter) {
  // Builds one sheet with five labels, so reading on to the next scene stays in the same sheet.
  // For chapter 1 and scene 2 the label is 1_c1_s2, followed by the two point rows, two text lines
  // and End.
  std::string s = "Command|Arg1|Arg2|Arg3|Arg4|Text\n";
  for (int scene = 1; scene <= 5; ++scene) {
    const std::string label = StoryStarter::SceneLabel(1, chapter, scene);
    s += "*" + label + "\n";
    // Only scene 2 carries points. The first test finds the same 2 and 3 again in the story
    // service and in the reloaded record.
    if (scene == 2) {
      s += "AddPoint|1|" + std::to_string(chapter) + "|Neet|2\n";
      s += "AddPoint|1|" + std::to_string(chapter) + "|Star|3\n";
    }
    // The label is part of the text, so a test can tell from the shown line which scene plays. The
    // placeholder makes the line depend on the player's name as well.
    s += "|||||" + label + "のはじめ、{player_first_name}。\n";
    s += "|||||" + label + "のおわり。\n";
    s += "End\n";
  }
  return s;
}

// Stories that load, with a fixed price and name. Tests choose a scene with SetChapter, open the
// story, read it with ReadToEnd and then look at Offer or wait for the return.
class StoryStarterTest : public StoryFixture {
 protected:
  void SetUp() override {
    StoryFixture::SetUp();
    WriteScenario(
        {{"1_c1", Chapter(1)},
         {"1_c8", Chapter(8)},
         {"prologue",
          "Command|Arg1|Text\n*prologue\n||はじまり。\nEnd\n*prologue_top\n||ようこそ。\nEnd\n"}});
    // The chip counts in the tests rest on this price: 5 chips leave 2 after going on, and 2 chips
    // are one short.
    params_["scene_consume_chip"] = 3;
    Player().ChangeName("朝霧", "ミナ");
  }

  // Reads the scene to its end.
  void ReadToEnd() {
    // Stops at the scenario's end or as soon as an offer is up, so no tap is spent on the popup.
    // After 40 taps it gives up without failing, which is why callers check the offer or the
    // return themselves.
    for (int i = 0; i < 40 && !Vn()->IsEndScenario() && !Offer(); ++i) Tap();
  }
  // Gives the first next-scene offer that is not closing, or null, also when no popup controller
  // exists. Skipping a closing one matters after the video, when the old offer may still be
  // animating while the new one is up.
  ContinueStoryPopup* Offer() {
    auto* pc = PopupController::Existing();
    if (!pc) return nullptr;
    for (auto* p : pc->Popups()) {
      auto* c = dynamic_cast<ContinueStoryPopup*>(p);
      if (c && !c->IsClosing()) return c;
    }
    return nullptr;
  }
};

TEST_F(StoryStarterTest, ASceneFromSetChapterToTheOutgameKeepsItsPointsInTheDatabase) {
  Player().SetChipCount(10);
  OpenScene(1, 1, 2);
  StoryStarter::SetChapter(1, 1, 2, true);
  // SetChapter already moves the continue point, before the story scene is opened.
  EXPECT_EQ(Story().GetPlayerStoryStateEntity(1).ContinueSceneId, 2);
  OpenStory();
  EXPECT_NE(Shown().find("1_c1_s2のはじめ、ミナ。"), std::string::npos) << Shown();
  ReadToEnd();
  // Scene 2 offers scene 3: no thanks.
  ASSERT_NE(Offer(), nullptr);
  ASSERT_TRUE(Press("noButton"));
  // The end is marked on the last page before the scene changes.
  ASSERT_TRUE(RunUntil(
      [&] {
        auto* mark = FindAny("endMark");
        return mark && mark->ActiveInHierarchy();
      },
      2));
  EXPECT_EQ(Scene(), "Story");
  ASSERT_TRUE(RunUntil([&] { return Returned(); }));
  EXPECT_EQ(Scene(), "Outgame");
  EXPECT_EQ(Story().AddedNeetPoint, 2);
  EXPECT_EQ(Story().AddedStarPoint, 3);

  // The checks above read the running story service. From here the data is loaded again, so the
  // points and states must have been stored.
  ReloadData();
  const auto* read = Record(1, 1, 2);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->NeetPoint, 2);
  EXPECT_EQ(read->StarPoint, 3);
  EXPECT_EQ(read->ChapterState, ToInt(ChapterState::Cleared));
  // Finishing scene 2 opens the record of scene 3 even though the offer was declined, while the
  // continue point goes back to 0.
  ASSERT_NE(Record(1, 1, 3), nullptr);
  EXPECT_EQ(Record(1, 1, 3)->ChapterState, ToInt(ChapterState::NowReading));
  EXPECT_EQ(Story().GetPlayerStoryStateEntity(1).ContinueChapterId, 0);
  EXPECT_EQ(Story().GetPlayerStoryStateEntity(1).ContinueSceneId, 0);
}

// One row of the offer table. The progress flag goes to SetChapter, and playable is stored as the
// brother's PlayableEnding before the start. The free flag is compared only when an offer appears,
// so its value means nothing in rows without one.
struct OfferCase {
  const char* name;
  int chapter, scene;
  bool progress;
  Ending playable;
  bool offered;
  bool free;  // no chips asked
};

class NextSceneOffer : public StoryStarterTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(NextSceneOffer, IsMadeAfterScenesOneToFourOnly) {
  const OfferCase& c = GetParam();
  Story().GetPlayerStoryStateEntity(1).PlayableEnding = ToInt(c.playable);
  OpenScene(1, c.chapter, c.scene);
  StoryStarter::SetChapter(1, c.chapter, c.scene, c.progress);
  OpenStory();
  ReadToEnd();
  auto* offer = Offer();
  EXPECT_EQ(offer != nullptr, c.offered);
  if (offer) {
    // The chip count is hidden exactly when the next scene is free: the endingReplay row expects
    // it inactive, scene1 and scene4 expect it active.
    EXPECT_EQ(FindAny("chipCount")->ActiveSelf(), !c.free);
  } else {
    // Without an offer nothing waits for a tap, so the story has to return by itself.
    EXPECT_TRUE(RunUntil([&] { return Returned(); }));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, NextSceneOffer,
    ::testing::Values(OfferCase{"scene1", 1, 1, true, Ending::None, true, false},
                      OfferCase{"scene4", 1, 4, true, Ending::None, true, false},
                      OfferCase{"scene5", 1, 5, true, Ending::None, false, false},
                      // A home-screen ending replay in a lap with no chosen ending.
                      OfferCase{"endingNoChoice", 8, 2, false, Ending::None, false, false},
                      // A replay reads on without paying.
                      OfferCase{"endingReplay", 8, 2, false, Ending::Neet, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoryStarterTest, ThePrologueOffersNoNextScene) {
  // A scene read before leaves its numbers behind; the prologue never offers "0_c0_s1" nor
  // the scene after the earlier one.
  StoryStarter::SetChapter(1, 1, 2, true);
  // Set after SetChapter on purpose: if the numbers 1, 1, 2 survived, the prologue's end would
  // offer scene 3.
  StoryStarter::SetTutorialPrologue();
  OpenStory();
  ReadToEnd();
  EXPECT_EQ(Offer(), nullptr);
  ASSERT_TRUE(RunUntil([&] { return Returned(); }));
  EXPECT_EQ(Scene(), "Outgame");
  EXPECT_EQ(Record(0, 0, 1), nullptr);

  // The two prologues differ in where they return to: the tutorial one goes to the outgame, this
  // one to the launch scene.
  StoryStarter::SetTopPrologue();
  OpenStory();
  ReadToEnd();
  ASSERT_TRUE(RunUntil([&] { return Returned(); }));
  EXPECT_EQ(Scene(), "Launch");
}

TEST_F(StoryStarterTest, GoingOnPaysForTheNextSceneOnceAndPlaysItInTheSameStory) {
  Player().SetChipCount(5);
  OpenScene(1, 1, 1);
  StoryStarter::SetChapter(1, 1, 1, true);
  OpenStory();
  ReadToEnd();
  ASSERT_NE(Offer(), nullptr);
  EXPECT_TRUE(Press("yesButton"));
  EXPECT_FALSE(Press("yesButton"));  // the first tap only
  Frames(30);
  // 5 chips less the price of 3. A second payment would not fit into the remaining 2, so the
  // refused second press above is checked separately.
  EXPECT_EQ(Player().ChipCount(), 2);
  EXPECT_EQ(Record(1, 1, 2)->PurchaseType, ToInt(PurchaseType::StarChip));
  EXPECT_EQ(Record(1, 1, 1)->ChapterState, ToInt(ChapterState::Cleared));
  EXPECT_EQ(Vn()->CurrentLabel(), "1_c1_s2");
  EXPECT_TRUE(Vn()->Backlog().size() <= 1);  // cleared before the next scene
  // The story moves its own chapter and scene numbers on along with the label, and the continue
  // point follows, all without leaving the story scene.
  EXPECT_EQ(Story().CurrentChapterChunk, (ChapterChunk{1, 2}));
  EXPECT_EQ(Story().GetPlayerStoryStateEntity(1).ContinueSceneId, 2);
  EXPECT_NE(Shown().find("1_c1_s2のはじめ"), std::string::npos);
  EXPECT_FALSE(Returned());
}

TEST_F(StoryStarterTest, WithTooFewChipsYesDoesNothingAndTheCloseButtonEnds) {
  Player().SetChipCount(2);
  OpenScene(1, 1, 1);
  StoryStarter::SetChapter(1, 1, 1, true);
  OpenStory();
  ReadToEnd();
  ASSERT_NE(Offer(), nullptr);
  EXPECT_FALSE(FindAny("yesNoGroup")->ActiveSelf());
  // Invokes the handler without going through Press, so the refusal has to come from the handler
  // itself and not just from the hidden group.
  FindAny("yesButton")->Get<plat::ui::Button>()->on_click.Invoke();  // even pressed directly
  Frames(5);
  EXPECT_EQ(Player().ChipCount(), 2);
  ASSERT_NE(Offer(), nullptr);
  ASSERT_TRUE(Press("closeButton"));
  ASSERT_TRUE(RunUntil([&] { return Returned(); }));
  EXPECT_EQ(Player().ChipCount(), 2);
  // The record of scene 2 exists by now, but it must not be marked as bought.
  EXPECT_EQ(Record(1, 1, 2)->PurchaseType, ToInt(PurchaseType::None));
}

TEST_F(StoryStarterTest, TheOffersVideoPaysAChipAndTheOfferComesBackWithIt) {
  params_["first_network_video_ad_enabled"] = 1;
  params_["daily_video_ad_count"] = 5;
  params_["max_chip_count"] = 99;
  SdkIdsEntity unit;
  unit.Keyword = "first_network_video_id";
  unit.Android = "unit";
  M().SdkIdsList = {unit};
  plat::ads::Networks::InstallInto(*engine_, std::make_unique<plat::ads::ScriptedBackend>());
  auto ad =
      std::make_unique<AdService>(Context(), Player(), Story(), Tutorial(), AdService::Outside{});
  // The table is filled with the fixture's services first and the ad service is put in afterwards,
  // so that filling cannot replace it. Installing comes before LoadAdOnBoot.
  ServiceTable table;
  rules_.FillTable(table);
  table.ad = ad.get();
  Service::Install(table);
  ad->LoadAdOnBoot();
  Player().SetChipCount(2);
  OpenScene(1, 1, 1);
  StoryStarter::SetChapter(1, 1, 1, true);
  OpenStory();
  ReadToEnd();
  ASSERT_NE(Offer(), nullptr);
  EXPECT_FALSE(FindAny("yesNoGroup")->ActiveSelf()) << "2 chips, the scene costs 3";
  ASSERT_TRUE(Press("videoButton"));
  // Waits for both the chip and a new offer. 2 chips and the video's 1 make 3, just the price, so
  // going on later leaves 0.
  ASSERT_TRUE(RunUntil([&] { return Player().ChipCount() == 3 && Offer(); }));
  // Searched from the new offer's own node, since the offer that is closing has a group of the
  // same name.
  EXPECT_TRUE(Offer()->GetNode().FindDeep("yesNoGroup")->ActiveSelf())
      << "the new offer has the chip it brought";
  Frames(60);  // the first offer's close animation
  ASSERT_TRUE(Press("yesButton"));
  Frames(10);
  EXPECT_EQ(Vn()->CurrentLabel(), "1_c1_s2");
  EXPECT_EQ(Player().ChipCount(), 0);
  // The installed table points to the ad service owned by this test, so it is cleared before that
  // object is destroyed.
  Service::Clear();
}

TEST_F(StoryStarterTest, AReplayGoesOnWithoutPayingOrTouchingTheClearStates) {
  // The Neet ending replayed from the home screen: progress off.
  Story().GetPlayerStoryStateEntity(1).PlayableEnding = ToInt(Ending::Neet);
  Player().SetChipCount(10);
  // OpenScene is not called, so scene 4 starts without a bought record, and the null record of
  // scene 5 at the end shows that reading on creates none.
  StoryStarter::SetChapter(1, 8, 4, false);
  OpenStory();
  ReadToEnd();
  ASSERT_NE(Offer(), nullptr);
  ASSERT_TRUE(Press("yesButton"));
  Frames(10);
  EXPECT_EQ(Vn()->CurrentLabel(), "1_c8_s5");
  // The progress flag given for scene 4 still holds in scene 5. Otherwise finishing the chapter
  // could set a clear state.
  EXPECT_FALSE(Story().CanUpdateProgress);
  ReadToEnd();
  ASSERT_TRUE(RunUntil([&] { return Returned(); }));
  EXPECT_EQ(Player().ChipCount(), 10);
  EXPECT_EQ(Story().GetClearState(1), Ending::None);
  EXPECT_EQ(Record(1, 8, 5), nullptr);
}

struct BrokenStart {
  const char* name;
  const char* sheet;  // the sheet 1_c1 (empty: a sheet the index names is not there)
  int scene;
};

class BrokenStory : public StoryFixture, public ::testing::WithParamInterface<BrokenStart> {};

TEST_P(BrokenStory, ShowsTheErrorAndReturnsWithoutProgress) {
  const BrokenStart& c = GetParam();
  // An empty sheet text passes the name 1_c1_lost instead of 1_c1, so the sheet that the scene's
  // label belongs to cannot be found.
  WriteScenario({{*c.sheet ? "1_c1" : "1_c1_lost", c.sheet}});
  OpenScene(1, 1, c.scene);
  StoryStarter::SetChapter(1, 1, c.scene, true);
  OpenStory();
  ASSERT_TRUE(RunUntil(
      [&] { return PopupController::Existing() && PopupController::Existing()->HasPopup(); }, 2));
  // The error popup holds the story scene until its close button is pressed; the return comes only
  // after that.
  EXPECT_FALSE(Returned());
  ASSERT_TRUE(Press("closeButton"));
  ASSERT_TRUE(RunUntil([&] { return Returned(); }));
  // A failed start counts as unread: the scene stays NowReading and the following scene gets no
  // record. For noLabel that means scene 3 is unchanged and scene 4 is absent.
  EXPECT_EQ(Record(1, 1, c.scene)->ChapterState, ToInt(ChapterState::NowReading));
  EXPECT_EQ(Record(1, 1, c.scene + 1), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BrokenStory,
    ::testing::Values(BrokenStart{"missingSheet", "", 1},
                      BrokenStart{"badRow", "Command|Arg1|Text\n*1_c1_s1\nAddPoint|x\nEnd\n", 1},
                      BrokenStart{"noLabel", "Command|Arg1|Text\n*1_c1_s1\n||a\nEnd\n", 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoryStarterTest, ANameTheScenarioDoesNotDeclareIsReportedOnceAndTheStoryGoesOn) {
  // The parameter table declares only the last name, so the first name has nowhere to go. Scene 5
  // is used because it ends without an offer.
  WriteScenario({{"1_c1", "Command|Arg1|Text\n*1_c1_s5\n||{player_last_name}さん。\nEnd\n"}},
                "Name|Type|Value\nplayer_last_name|String|星野\n");
  OpenScene(1, 1, 5);
  StoryStarter::SetChapter(1, 1, 5, true);
  OpenStory();
  Frames(30);
  int reports = 0;
  // Each matching message adds 1, so a report repeated on every frame would show up in the 30
  // frames run above.
  for (const auto& m : Logged()) reports += m.find("player_first_name") != std::string::npos;
  EXPECT_EQ(reports, 1);
  ReadToEnd();
  EXPECT_TRUE(RunUntil([&] { return Returned(); }));
}

struct LabelCase {
  const char* label;
  bool scene;
};

class SceneLabelTest : public ::testing::TestWithParam<LabelCase> {};

TEST_P(SceneLabelTest, NamesABrothersSceneOnly) {
  const LabelCase& c = GetParam();
  auto s = StoryStarter::ParseSceneLabel(c.label);
  ASSERT_EQ(s.has_value(), c.scene);
  if (s) {
    // An accepted label must also be rebuilt unchanged from its three numbers, so parsing and
    // building cannot drift apart.
    EXPECT_EQ(StoryStarter::SceneLabel(s->CharaId, s->ChapterId, s->SceneId), c.label);
  }
}

// The rows sit at the edges: brother 6 and scene 5 pass, while brother 7, chapter 0 and scene 6
// fail. Text after the scene number fails too, so a sub-label such as 1_c1_s2_walk is not taken
// for a scene.
INSTANTIATE_TEST_SUITE_P(Table, SceneLabelTest,
                         ::testing::Values(LabelCase{"1_c1_s1", true}, LabelCase{"6_c9_s5", true},
                                           LabelCase{"7_c1_s1", false}, LabelCase{"1_c0_s1", false},
                                           LabelCase{"1_c1_s6", false},
                                           LabelCase{"1_c1_s1x", false}, LabelCase{"1_c1_s", false},
                                           LabelCase{"prologue", false},
                                           LabelCase{"1_c1_s2_walk", false}));

}  // namespace
}  // namespace Lark::test
