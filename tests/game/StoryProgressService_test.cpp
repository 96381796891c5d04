// Edge cases of the story rules, as tables.
#include "game/StoryProgressService.h"

#include <gtest/gtest.h>

#include "common/EventName.h"
#include "common/MasterDate.h"
#include "data/PlayerEntities.h"
#include "support/RulesFixture.h"

namespace Lark::test {
namespace {

using RulesTest = RulesFixture;

// Pins how the purchase form merges a stored state with the given one. Only a closed record moves,
// to whatever is given. A stored 1 stays 1 even when Cleared is given, so this form can't finish a
// scene that is being read; UpdateProgressIfNeeded does that.
TEST_F(RulesTest, StateMergeNeverGoesBack) {
  struct Case {
    int stored;
    ChapterState given;
    int after;
  };
  const Case cases[] = {
      {0, ChapterState::NowReading, 1},  {0, ChapterState::Cleared, 2},
      {1, ChapterState::Cleared, 1},     {2, ChapterState::NowReading, 2},
      {2, ChapterState::Closed, 2},      {1, ChapterState::None, 1},
      {-1, ChapterState::NowReading, 1},  // older saves' -1 reads as closed
  };
  int scene = 1;
  for (const auto& c : cases) {
    // Each case has its own scene, so the call finds the record added here and not one left by an
    // earlier case. The last argument, 5, is the update time checked below.
    int id = static_cast<int>(M().PlayerStoryList.Count()) + 1;
    M().PlayerStoryList.Add(PlayerStoryEntity(id, 1, 2, scene, c.stored, 0, 0, 1, 0, 5));
    auto& both = Story().UpdatePlayerStoryEntity(1, 2, scene, c.given, 1, PurchaseType::StarChip);
    EXPECT_EQ(both.ChapterState, c.after) << c.stored << " " << ToInt(c.given);
    EXPECT_EQ(both.PurchaseType, 1);
    EXPECT_EQ(both.UpdatedAt, 5);  // the purchase form leaves it
    ++scene;
  }
}

// Follows one key through three calls: the first makes the record, the second updates it, and the
// third only finds it.
TEST_F(RulesTest, RecordsMadeOnDemand) {
  // The point form makes a missing record without its points; None makes it closed.
  auto& made = Story().UpdatePlayerStoryEntity(3, 4, 2, ChapterState::None, 1, PointType::Neet, 9);
  EXPECT_EQ(made.ChapterState, ToInt(ChapterState::Closed));
  EXPECT_EQ(made.NeetPoint, 0);
  EXPECT_EQ(made.Id, 1);
  now_ += 60;
  // The same call again now finds a record, so the 9 points count this time, and the update time
  // follows the clock that was moved by 60 seconds.
  auto& again = Story().UpdatePlayerStoryEntity(3, 4, 2, ChapterState::None, 1, PointType::Neet, 9);
  EXPECT_EQ(again.NeetPoint, 9);
  EXPECT_EQ(again.UpdatedAt, again.CreatedAt + 60);
  // Add returns an existing record unchanged.
  auto& same =
      Story().AddPlayerStoryEntity(3, 4, 2, ChapterState::Cleared, 1, PurchaseType::StarChip);
  EXPECT_EQ(same.ChapterState, ToInt(ChapterState::Closed));
  // All three calls used brother 3, chapter 4, scene 2, lap 1, so there is still one record.
  EXPECT_EQ(M().PlayerStoryList.Count(), 1u);
  // The brother record is made in memory and written with the next save.
  EXPECT_EQ(Story().GetPlayerStoryStateEntity(4).CountOfLap, 1);
  // Asking for a clear state only reads: brother 5 has no record and gets none, so the one counted
  // below is brother 4's.
  EXPECT_EQ(Story().GetClearState(5), Ending::None);
  EXPECT_EQ(M().PlayerStoryStateList.Count(), 1u);  // GetClearState made none
}

TEST_F(RulesTest, NewRecordNeverTakesAnIdInUse) {
  // One record is stored but its id is 2, so an id worked out as count plus one would be 2 again.
  // The two would then clash in the database, which is why the check comes after a reload and not
  // on the cache alone.
  M().PlayerStoryList.Add(PlayerStoryEntity(2, 1, 1, 1, 2, 5, 0, 1, 1, 0));
  // Asking for a missing scene makes its record, which is the second one counted below.
  Story().GetPlayerStoryEntity(1, 1, 2, 1);
  Reload();
  EXPECT_EQ(M().PlayerStoryList.Count(), 2u);
  EXPECT_EQ(Story().GetTotalPoints(1, PointType::Neet), 5);
}

TEST_F(RulesTest, FinishingScenes) {
  struct Case {
    int chapter, scene;
    int next_chapter, next_scene;  // 0: nothing opens
    bool chapter_event;
  };
  // Scene 3 opens scene 4 of the same chapter, while scene 5 ends a chapter: 6-5 opens 7-1 and
  // reports chapter 6. After 7-5 nothing opens and no chapter event is sent.
  const Case cases[] = {
      {2, 3, 2, 4, false}, {6, 5, 7, 1, true}, {7, 5, 0, 0, false}, {1, 4, 1, 5, false}};
  // Every case plays a different brother, so the record counts below hold only what that case
  // made.
  int chara = 1;
  for (const auto& c : cases) {
    events_.clear();
    M().PlayerEntity.Value().SelectedCharaIndex = chara;
    Story().UpdatePlayerStoryEntity(chara, c.chapter, c.scene, ChapterState::NowReading, 1,
                                    PurchaseType::StarChip);
    // The review counter belongs to the player and keeps growing across the cases, so it is
    // compared with its value just before the call.
    int review = M().PlayerEntity.Value().SceneCountForReview;
    Story().UpdateProgressIfNeeded(chara, c.chapter, c.scene);
    EXPECT_EQ(Story().GetPlayerStoryEntity(chara, c.chapter, c.scene, 1).ChapterState, 2);
    EXPECT_EQ(M().PlayerEntity.Value().SceneCountForReview, review + 1);
    if (c.next_chapter) {
      // This getter would make a missing record, so finding one proves nothing; the reading state
      // shows that finishing the scene opened it.
      auto& next = Story().GetPlayerStoryEntity(chara, c.next_chapter, c.next_scene, 1);
      EXPECT_EQ(next.ChapterState, ToInt(ChapterState::NowReading)) << c.chapter << "-" << c.scene;
      EXPECT_EQ(next.PurchaseType, 0);  // reading, not opened
    }
    EXPECT_EQ(Story().GetPlayerStoryList(chara, 1).size(), c.next_chapter ? 2u : 1u);
    EXPECT_EQ(events_.size(), c.chapter_event ? 1u : 0u);
    if (c.chapter_event) {
      EXPECT_EQ(events_[0], (SentEvent{EventName::FinishedStoryChapter, std::to_string(chara),
                                       std::to_string(c.chapter)}));
    }
    ++chara;
  }
  // With progress off nothing is recorded.
  Story().CanUpdateProgress = false;
  // Brother 6 took no part in the cases above, so any progress recorded for him would add a record
  // and change the count.
  size_t n = M().PlayerStoryList.Count();
  Story().UpdateProgressIfNeeded(6, 1, 1);
  EXPECT_EQ(M().PlayerStoryList.Count(), n);
}

TEST_F(RulesTest, EndingThresholds) {
  struct Case {
    int neet, star, threshold;
    bool can_neet, can_star;
  };
  // The threshold itself is enough: 90 of 90 opens the ending and 89 does not. Each ending looks
  // at its own points, so 95 and 40 open only Neet, and a threshold of 0 opens both without any
  // points.
  const Case cases[] = {{95, 40, 90, true, false},
                        {90, 90, 90, true, true},
                        {89, 10, 90, false, false},
                        {0, 0, 0, true, true}};
  int chara = 1;
  for (const auto& c : cases) {
    params_ = {{"ending_playable_point", float(c.threshold)}};
    // The parameter has to be set before this call, because the services keep the threshold they
    // read when they are made.
    Install();
    for (int scene = 1; scene <= 5; ++scene) {
      Story().UpdatePlayerStoryEntity(chara, 7, scene, ChapterState::Cleared, 1,
                                      PurchaseType::StarChip);
    }
    // The point form drops the points when it has to make the record, so 3-1 is made here first;
    // 7-2 already exists from the loop.
    Story().UpdatePlayerStoryEntity(chara, 3, 1, ChapterState::Cleared, 1, PurchaseType::StarChip);
    Story().UpdatePlayerStoryEntity(chara, 3, 1, ChapterState::None, 1, PointType::Neet, c.neet);
    Story().UpdatePlayerStoryEntity(chara, 7, 2, ChapterState::None, 1, PointType::Star, c.star);
    EXPECT_EQ(Story().CanShowNeet(chara), c.can_neet) << c.neet;
    EXPECT_EQ(Story().CanShowStar(chara), c.can_star) << c.star;
    EXPECT_EQ(Story().CanShowSelectEnding(chara), c.can_neet || c.can_star);
    // The points sit in different chapters, Neet in 3-1 and Star in 7-2, so the totals must be
    // summed over the brother's whole story.
    int neet = 0, star = 0;
    Story().UpdateTotalPoints(chara, neet, star);
    EXPECT_EQ(neet, c.neet);
    EXPECT_EQ(star, c.star);
    ++chara;
  }
}

TEST(EndingMergeTest, Table) {
  using E = Ending;
  // Two different endings combine to All, and All is kept even when None is given. A single ending
  // is not kept that way: None given over Neet results in None.
  const std::tuple<E, E, E> cases[] = {{E::None, E::Neet, E::Neet}, {E::Neet, E::Star, E::All},
                                       {E::Star, E::Neet, E::All},  {E::All, E::None, E::All},
                                       {E::Neet, E::Neet, E::Neet}, {E::Neet, E::None, E::None}};
  for (auto [old_value, given, merged] : cases) {
    EXPECT_EQ(StoryProgressService::MergeEnding(old_value, given), merged);
  }
}

// An ending reached once is remembered across laps: the reset starts lap 2, yet reaching Star
// again leaves the event count at 1. The still and the lap count must also survive a reload.
TEST_F(RulesTest, SameEndingInALaterLapSendsNoEvent) {
  Story().SetClearStates(2, Ending::Star);
  ASSERT_EQ(events_.size(), 1u);
  Story().ResetStory(2);
  Story().SetClearStates(2, Ending::Star);
  EXPECT_EQ(events_.size(), 1u);
  EXPECT_EQ(Story().GetClearState(2), Ending::Star);
  Reload();
  EXPECT_TRUE(Story().CanShowStill(2, Ending::Star));
  EXPECT_FALSE(Story().CanShowStill(2, Ending::Neet));
  EXPECT_EQ(Story().GetPlayerStoryStateEntity(2).CountOfLap, 2);
}

// A logically deleted brother record is gone for every question about endings.
TEST_F(RulesTest, DeletedBrotherRecordsCountForNoEnding) {
  for (int chara : {1, 2}) {
    // The getter returns a reference to the cached record, so these writes change what the service
    // reads next.
    auto& s = Story().GetPlayerStoryStateEntity(chara);
    s.CanShowNeetEDFromHome = true;
    s.CanShowStarEDFromHome = true;
    s.ClearState = ToInt(Ending::All);
  }
  // Each brother has two endings open from home, so two brothers give 4, and deleting one leaves
  // 2.
  EXPECT_EQ(Story().GetAllOpenEDCount(), 4);
  M().PlayerStoryStateList.Delete([](const PlayerStoryStateEntity& e) { return e.CharaId == 2; });
  EXPECT_EQ(Story().GetAllOpenEDCount(), 2);
  EXPECT_EQ(Story().GetClearState(2), Ending::None);
  EXPECT_FALSE(Story().CanShowStill(2, Ending::Neet));
}

TEST_F(RulesTest, ComingSoonText) {
  // Month and day are shown as the master row writes them: "05" keeps its zero and "5" gets none.
  // An empty or "null" start leaves just the base message.
  const std::pair<const char*, const char*> cases[] = {
      {"2019-05-10 12:00:00", "\n\n<color=#ff0029>~05月10日配信予定~</color>"},
      {"2019-5-1 0:00:00", "\n\n<color=#ff0029>~5月1日配信予定~</color>"},
      {"", ""},
      {"null", ""},
      {"2019", ""},  // no month and day: no date line
  };
  for (auto [start, line] : cases) {
    M().StoryList.clear();
    StoryEntity s;
    s.CharaId = 3;
    s.Chapter = 2;
    s.StartDate = start;
    M().StoryList.push_back(s);
    EXPECT_EQ(Story().GetStoryComingSoonMessage(3, 2),
              std::string("タイ丸のストーリーは\n配信準備中です") + line)
        << start;
  }
  // Chapter 4 has no row at all, and the answer is again the base message without a date line.
  EXPECT_EQ(Story().GetStoryComingSoonMessage(3, 4), "タイ丸のストーリーは\n配信準備中です");
}

// The start is exclusive: a chapter starting at 22:13:21 is open at 22:13:22 but still closed at
// 22:13:21. The empty end date sets no limit.
TEST_F(RulesTest, ChapterReleaseWindow) {
  StoryEntity s;
  s.CharaId = 1;
  s.Chapter = 2;
  s.StartDate = "2023-11-14 22:13:21";  // one second before now
  s.EndDate = "";
  M().StoryList = {s};
  now_ = *MasterDate::Parse("2023-11-14 22:13:22");
  EXPECT_TRUE(Story().IsOpenedStory(1, 2));
  EXPECT_FALSE(Story().IsOpenedStory(1, 3));  // no row: not released
  now_ -= 1;
  EXPECT_FALSE(Story().IsOpenedStory(1, 2));
}

// Normal summaries are matched by chapter, while Neet and Star ignore it: asking for Neet with
// chapter 5 finds the row with chapter 0. Nothing found gives a null pointer, so callers must
// check.
TEST_F(RulesTest, Summaries) {
  auto row = [](int id, int chara, SummaryType type, int chapter) {
    SummaryEntity s;
    s.Id = id;
    s.CharaId = chara;
    s.Type = ToInt(type);
    s.Chapter = chapter;
    return s;
  };
  M().SummaryList = {row(1, 1, SummaryType::Normal, 1), row(2, 1, SummaryType::Normal, 2),
                     row(3, 1, SummaryType::Neet, 0), row(4, 1, SummaryType::Star, 8)};
  EXPECT_EQ(Story().GetStorySummary(1, SummaryType::Normal, 2)->Id, 2);
  EXPECT_EQ(Story().GetStorySummary(1, SummaryType::Neet, 5)->Id, 3);
  EXPECT_EQ(Story().GetStorySummary(1, SummaryType::Star, 0)->Id, 4);
  EXPECT_EQ(Story().GetStorySummary(1, SummaryType::Normal, 3), nullptr);
  EXPECT_EQ(Story().GetStorySummary(2, SummaryType::Neet, 0), nullptr);
}

}  // namespace
}  // namespace Lark::test
