// One brother's whole story through the services: chapters 1 to 7, the Neet ending, the Star
// ending and the start of lap 2, checked in the cache and, after saves, in the database.
#include "game/GameRules.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/EventName.h"
#include "common/Service.h"
#include "game/CharaUtil.h"
#include "support/RulesFixture.h"

namespace Lark::test {
namespace {

constexpr int kRen = ToInt(BrotherDef::ren);
constexpr int kPrice = 3;

class PlaythroughTest : public RulesFixture {
 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    params_ = {{"ending_playable_point", 90},
               {"scene_consume_chip", kPrice},
               {"max_chip_count", 10},
               {"daily_add_chip_count", 3}};
    ReleaseAllChapters();
    Install();
    Player().SetTutorialPhase(TutorialPhase::Finish);
    Player().AddChipOverMax(1000);
  }

  int Lap() { return Story().GetPlayerStoryStateEntity(kRen).CountOfLap; }

  // What the story starter and the scenario do for one scene: pay when not opened, award the
  // scene's points, record the progress at the end.
  void ReadScene(int chapter, int scene, int neet, int star) {
    auto& s = Story();
    if (!s.IsAlreadyOpenScene(kRen, chapter, scene)) {
      ASSERT_TRUE(Player().CanUseChip(kPrice));
      Player().UseChip(kPrice);
      s.UpdatePlayerStoryEntity(kRen, chapter, scene, ChapterState::NowReading, Lap(),
                                PurchaseType::StarChip);
    }
    s.CurrentChapterChunk = {chapter, scene};
    s.CanUpdateProgress = true;
    s.ResetAdded();
    if (neet) s.AddPointIfNeeded(kRen, chapter, PointType::Neet, neet);
    if (star) s.AddPointIfNeeded(kRen, chapter, PointType::Star, star);
    s.UpdateProgressIfNeeded(kRen, chapter, scene);
  }

  // Reads the chapter from the select screen's reading position to its end.
  void ReadChapter(int chapter, int neet, int star) {
    ChapterOpenData d = Story().GetChapterOpenData(kRen, chapter);
    ASSERT_EQ(d.State, ChapterState::NowReading) << "chapter " << chapter;
    for (int scene = d.ReadScene + 1; scene <= 5; ++scene) ReadScene(chapter, scene, neet, star);
    ASSERT_EQ(Story().GetChapterOpenData(kRen, chapter).State, ChapterState::Cleared);
  }

  int Count(const std::string& name) {
    return static_cast<int>(
        std::count_if(events_.begin(), events_.end(), [&](auto& e) { return e.name == name; }));
  }
};

TEST_F(PlaythroughTest, BothEndingsThenASecondLap) {
  // A brand-new brother: chapter 1 is the reading chapter, nothing opened or cleared.
  EXPECT_EQ(Story().GetNowReadingChapterEntity(kRen), nullptr);
  auto first = Story().GetChapterOpenDataList(kRen);
  ASSERT_EQ(first.size(), 9u);
  EXPECT_EQ(first[0], (ChapterOpenData{1, ChapterState::NowReading, ChapterType::Normal, 0}));
  for (int c = 2; c <= 9; ++c) EXPECT_EQ(first[c - 1].State, ChapterState::Closed) << c;
  EXPECT_EQ(first[7].Type, ChapterType::NeetEnding);
  EXPECT_EQ(first[8].Type, ChapterType::StarEnding);
  EXPECT_FALSE(Story().IsAlreadyOpenScene(kRen, 1, 1));

  // Chapters 1 to 7: 3 Neet and 1 Star point per scene.
  for (int chapter = 1; chapter <= 7; ++chapter) {
    ReadChapter(chapter, 3, 1);
    if (chapter == 1) {
      EXPECT_TRUE(Story().IsFirstStoryWatchedForFirstTime);
    }
  }
  EXPECT_EQ(Story().GetTotalPoints(kRen, PointType::Neet), 105);
  EXPECT_EQ(Story().GetTotalPoints(kRen, PointType::Star), 35);
  EXPECT_EQ(Story().GetClearedChapterId(kRen), 7);
  EXPECT_EQ(Count(EventName::FinishedStoryChapter), 6);  // chapter 7 opens nothing
  EXPECT_EQ(events_.front(), (SentEvent{"FinishedStoryChapter", "1", "1"}));
  EXPECT_EQ(Story().GetChapterOpenData(kRen, 8).State, ChapterState::Closed);

  // Only the Neet ending has reached the threshold of 90.
  EXPECT_TRUE(Story().CanShowSelectEnding(kRen));
  EXPECT_FALSE(Story().ChooseEnding(kRen, Ending::Star));
  EXPECT_TRUE(Story().ChooseEnding(kRen, Ending::Neet));
  EXPECT_EQ(events_.back(), (SentEvent{"SelectedED", "Neet", "1"}));
  EXPECT_FALSE(Story().CanShowSelectEnding(kRen));
  EXPECT_EQ(Story().GetPlayerStoryStateEntity(kRen).PlayableEnding, ToInt(Ending::Neet));
  EXPECT_FALSE(Story().IsAlreadyOpenScene(kRen, 8, 1));  // paid like any scene
  EXPECT_EQ(Story().OpenOtherEndingIfNeeded(kRen), std::nullopt);

  ReadChapter(8, 0, 0);
  auto& state = Story().GetPlayerStoryStateEntity(kRen);
  EXPECT_EQ(state.ClearState, ToInt(Ending::Neet));
  EXPECT_TRUE(state.CanShowNeetEDFromHome);
  EXPECT_FALSE(state.CanShowStarEDFromHome);
  EXPECT_EQ(events_.back(), (SentEvent{"ReleaseEDCount", "ReleaseEDCount", "1"}));

  // The other ending opens without points.
  EXPECT_EQ(Story().OpenOtherEndingIfNeeded(kRen), 9);
  EXPECT_EQ(Story().GetPlayerStoryStateEntity(kRen).PlayableEnding, ToInt(Ending::All));
  ReadChapter(9, 0, 0);
  EXPECT_EQ(Story().GetClearState(kRen), Ending::All);
  EXPECT_TRUE(Story().CanShowStill(kRen, Ending::Star));
  EXPECT_EQ(events_.back(), (SentEvent{"ReleaseEDCount", "ReleaseEDCount", "2"}));
  EXPECT_EQ(Player().ChipCount(), 1000 - 45 * kPrice);
  EXPECT_EQ(M().PlayerEntity.Value().SceneCountForReview, 45);

  // Lap 2: totals from zero, chapter 1 reading again, the home-screen flags kept.
  Story().ResetStory(kRen);
  EXPECT_EQ(Lap(), 2);
  EXPECT_EQ(Story().GetTotalPoints(kRen, PointType::Neet), 0);
  EXPECT_EQ(Story().GetClearState(kRen), Ending::None);
  EXPECT_EQ(Story().GetChapterOpenData(kRen, 1),
            (ChapterOpenData{1, ChapterState::NowReading, ChapterType::Normal, 0}));
  EXPECT_EQ(Story().GetChapterOpenData(kRen, 8).State, ChapterState::Closed);
  EXPECT_EQ(Story().GetAllOpenEDCount(), 2);
  ReadScene(1, 1, 2, 5);
  EXPECT_EQ(Story().GetTotalPoints(kRen, PointType::Star), 5);

  // The database holds both laps after a new start.
  Reload();
  EXPECT_EQ(Lap(), 2);
  EXPECT_EQ(Story().GetPlayerStoryList(kRen, 1).size(), 45u);
  EXPECT_EQ(Story().GetPlayerStoryList(kRen, 2).size(), 2u);  // scene 1 cleared, scene 2 reading
  EXPECT_EQ(Story().GetTotalPoints(kRen, PointType::Neet), 2);
  EXPECT_TRUE(Story().CanShowStill(kRen, Ending::Neet));
  EXPECT_TRUE(Story().CanShowStill(kRen, Ending::Star));
  EXPECT_EQ(Story().GetChapterOpenData(kRen, 1).ReadScene, 1);
  EXPECT_EQ(Player().ChipCount(), 1000 - 46 * kPrice);
}

TEST_F(PlaythroughTest, BelowTheThresholdRereadingRaisesTheSums) {
  for (int chapter = 1; chapter <= 7; ++chapter) ReadChapter(chapter, 2, 2);  // 70 each
  EXPECT_FALSE(Story().CanShowSelectEnding(kRen));
  int chips = Player().ChipCount();
  int review = M().PlayerEntity.Value().SceneCountForReview;
  size_t chapter_events = events_.size();

  // Rereading chapter 2 scene 5 and chapter 7: no chips, no first-time effects, points again.
  ReadScene(2, 5, 2, 2);
  EXPECT_EQ(events_.size(), chapter_events + 1);
  EXPECT_EQ(events_.back(), (SentEvent{"FinishedStoryChapter", "1", "2"}));
  EXPECT_EQ(Story().GetPlayerStoryEntity(kRen, 3, 1, 1).ChapterState, ToInt(ChapterState::Cleared));
  for (int round = 0; round < 2; ++round) {
    for (int scene = 1; scene <= 5; ++scene) ReadScene(7, scene, 2, 0);
  }
  EXPECT_EQ(Player().ChipCount(), chips);
  EXPECT_EQ(M().PlayerEntity.Value().SceneCountForReview, review);
  EXPECT_EQ(Story().GetTotalPoints(kRen, PointType::Neet), 70 + 2 + 20);
  EXPECT_EQ(Story().GetChapterOpenData(kRen, 7).State, ChapterState::Cleared);
  EXPECT_TRUE(Story().CanShowSelectEnding(kRen));
  EXPECT_TRUE(Story().CanShowNeet(kRen));
  EXPECT_FALSE(Story().CanShowStar(kRen));
}

// Replaying an ending from the home screen (progress off) in a lap that has not reached it must
// not leave records behind that hold the lap back.
TEST_F(PlaythroughTest, HomeReplayOfAnEndingDoesNotBlockTheLap) {
  for (int chapter = 1; chapter <= 7; ++chapter) ReadChapter(chapter, 3, 3);
  size_t records = M().PlayerStoryList.Count();
  for (int scene = 1; scene <= 5; ++scene) {
    Story().CurrentChapterChunk = {8, scene};
    Story().CanUpdateProgress = false;
    Story().IsHomeED = true;
    Story().ResetAdded();
    Story().AddPointIfNeeded(kRen, 8, PointType::Neet, 4);
    Story().AddPointIfNeeded(kRen, 8, PointType::Neet, 4);
    Story().UpdateProgressIfNeeded(kRen, 8, scene);
    EXPECT_EQ(Story().AddedNeetPoint, 8);  // still shown after the story
  }
  EXPECT_EQ(M().PlayerStoryList.Count(), records);
  EXPECT_EQ(Story().GetTotalPoints(kRen, PointType::Neet), 105);

  ASSERT_TRUE(Story().ChooseEnding(kRen, Ending::Neet));
  ReadChapter(8, 0, 0);
  EXPECT_EQ(Story().GetClearState(kRen), Ending::Neet);
}

TEST_F(PlaythroughTest, PointsOutsideASceneAreCountedButNotStored) {
  ReadScene(1, 1, 0, 0);
  Story().CurrentChapterChunk = {0, 0};  // no scene started, as in the prologue
  size_t records = M().PlayerStoryList.Count();
  Story().AddPointIfNeeded(kRen, 1, PointType::Star, 7);
  EXPECT_EQ(M().PlayerStoryList.Count(), records);
  EXPECT_EQ(Story().AddedStarPoint, 7);
  EXPECT_TRUE(Story().IsAddedPoint());
  EXPECT_EQ(Story().GetTotalPoints(kRen, PointType::Star), 0);
}

// Older saves may hold a -1 record; it reads as closed and moves on.
TEST_F(PlaythroughTest, AStoredMinusOneRecordRecovers) {
  for (int chapter = 1; chapter <= 7; ++chapter) ReadChapter(chapter, 3, 3);
  int id = static_cast<int>(M().PlayerStoryList.Count()) + 1;
  M().PlayerStoryList.Add(PlayerStoryEntity(id, kRen, 8, 1, -1, 0, 0, 1, 0, now_));
  M().PlayerStoryList.Add(PlayerStoryEntity(id + 1, kRen, 8, 2, -1, 0, 0, 1, 0, now_));
  ASSERT_TRUE(Story().ChooseEnding(kRen, Ending::Neet));
  EXPECT_EQ(Story().GetPlayerStoryEntity(kRen, 8, 1, 1).ChapterState,
            ToInt(ChapterState::NowReading));
  ReadChapter(8, 0, 0);
  EXPECT_EQ(Story().GetClearState(kRen), Ending::Neet);
}

using GameRulesTest = RulesFixture;

TEST_F(GameRulesTest, ReachableThroughService) {
  EXPECT_EQ(Service::StoryProgress(), rules_.story_progress.get());
  EXPECT_EQ(Service::Player(), rules_.player.get());
  EXPECT_EQ(Service::Chara(), rules_.chara.get());
  EXPECT_EQ(Service::Tutorial(), rules_.tutorial.get());
  Player().ChangeName("山田", "花子");
  EXPECT_EQ(CharaUtil::GetColorCodeByName("山田花子です"), "#ff0029");
}

}  // namespace
}  // namespace Lark::test
