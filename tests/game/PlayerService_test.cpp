/*
 * Runs the player service against the rules fixture: chip grants and spending, settings, tutorial
 * restarts and recorded story choices. Tests put master data in params_ and call Install before
 * acting, then often call Reload to see what a new start would find. The small helpers replay the
 * steps that other parts of the game take around the service.
 */
#include <gtest/gtest.h>

#include <limits>

#include "data/LarkStoreParam.h"
#include "game/StoryUtil.h"
#include "support/RulesFixture.h"

namespace Lark::test {
namespace {

class PlayerServiceTest : public RulesFixture {
 protected:
  // What the game manager does when the daily boundary has passed.
  void DateChanged() {
    Player().AddDailyChip();
    Player().ResetDailyVideoAdWatchedCount();
  }
  // What the advertising service does after a rewarded video.
  void VideoWatched() {
    // Asking count first keeps operator[] from adding a zero entry for a missing parameter;
    // without one, a video is worth 1 chip.
    Player().AddChip(
        params_.count("chip_count_by_video_ad") ? int(params_["chip_count_by_video_ad"]) : 1);
    // Counted apart from the grant, so a video whose chips are refused at the cap still counts as
    // watched.
    Player().IncreaseDailyVideoAdWatchedCount();
  }
  int StoredChips() {
    Reload();
    return Player().ChipCount();
  }
};

struct GrantCase {
  int cap, held, grant;
  TutorialPhase phase;
  int after;
};

// The cap is compared with the count held before the grant, not with the sum: 9 is below 10, so 9
// + 3 = 12 stands, while 10 gets nothing.
TEST_F(PlayerServiceTest, DailyGrantAgainstTheCap) {
  const GrantCase cases[] = {
      {10, 9, 3, TutorialPhase::Finish, 12},   // just below the cap: may end above it
      {10, 10, 3, TutorialPhase::Finish, 10},  // at the cap: refused
      {10, 12, 3, TutorialPhase::Finish, 12},
      {10, 0, 3, TutorialPhase::Story, 0},  // not during the tutorial
      {0, 0, 3, TutorialPhase::Finish, 0},  // no cap in the master data refuses everything
  };
  // Every round sets its own parameters, phase and count, so nothing carries over from the case
  // before.
  for (const auto& c : cases) {
    params_ = {{"max_chip_count", float(c.cap)}, {"daily_add_chip_count", float(c.grant)}};
    Install();
    Player().SetTutorialPhase(c.phase);
    Player().SetChipCount(c.held);
    DateChanged();
    EXPECT_EQ(Player().ChipCount(), c.after) << c.cap << " " << c.held;
    EXPECT_EQ(StoredChips(), c.after);
  }
}

TEST_F(PlayerServiceTest, DaysOfGrantsAndVideos) {
  params_ = {{"max_chip_count", 10}, {"daily_add_chip_count", 3}, {"chip_count_by_video_ad", 2}};
  Install();
  Player().SetTutorialPhase(TutorialPhase::Finish);
  Player().SetChipCount(0);
  DateChanged();   // 3
  VideoWatched();  // 5
  VideoWatched();  // 7
  EXPECT_EQ(Player().DailyVideoAdWatchedCount(), 2);
  DateChanged();  // 10, counter back to 0
  EXPECT_EQ(Player().ChipCount(), 10);
  EXPECT_EQ(Player().DailyVideoAdWatchedCount(), 0);
  VideoWatched();  // refused at the cap, still counted as watched
  EXPECT_EQ(Player().ChipCount(), 10);
  EXPECT_EQ(Player().DailyVideoAdWatchedCount(), 1);
  // 10 - 3 = 7 is below the cap again, so the next video brings 7 + 2 = 9 and the counter reaches
  // 2.
  Player().UseChip(3);
  VideoWatched();
  EXPECT_EQ(Player().ChipCount(), 9);
  Reload();
  EXPECT_EQ(Player().ChipCount(), 9);
  EXPECT_EQ(Player().DailyVideoAdWatchedCount(), 2);
}

// The first visit sets the flag and adds 5 to a full 10; the two later visits find the flag set,
// so the count stays at 15.
TEST_F(PlayerServiceTest, InstalledAppRewardIgnoresTheCapOnce) {
  params_ = {{"max_chip_count", 10}};
  Install();
  Player().SetChipCount(10);
  // The home screen's step: only while the flag is unset.
  for (int visit = 0; visit < 3; ++visit) {
    if (!M().PlayerEntity.Value().IsGetInstalledAppReward) {
      M().PlayerEntity.Value().IsGetInstalledAppReward = true;
      Player().AddChipOverMax(5);
      ASSERT_EQ(M().SavePlayerData(), 0);
    }
  }
  EXPECT_EQ(StoredChips(), 15);
  EXPECT_TRUE(M().PlayerEntity.Value().IsGetInstalledAppReward);
}

// Spending stops at zero and adding stops at the largest int, where a plain sum would overflow. A
// negative amount is held at zero too: 3 - 10 gives 0.
TEST_F(PlayerServiceTest, CountStaysWithinRange) {
  struct Case {
    int held;
    void (*op)(PlayerService&);
    int after;
  };
  const Case cases[] = {
      {2, [](PlayerService& p) { p.UseChip(3); }, 0},
      {5, [](PlayerService& p) { p.UseChip(5); }, 0},
      {std::numeric_limits<int>::max() - 1, [](PlayerService& p) { p.AddChipOverMax(10); },
       std::numeric_limits<int>::max()},
      {3, [](PlayerService& p) { p.AddChipOverMax(-10); }, 0},
  };
  for (const auto& c : cases) {
    Player().SetChipCount(c.held);
    c.op(Player());
    EXPECT_EQ(Player().ChipCount(), c.after) << c.held;
  }
  Player().SetChipCount(2);
  ChipConsumption use = Player().GetConsumption(3);
  EXPECT_EQ(use.Before, 2);
  // The preview is not clamped: 2 - 3 stays -1, where UseChip would leave 0.
  EXPECT_EQ(use.After, -1);
  EXPECT_EQ(use.UseCount, 3);
  EXPECT_FALSE(Player().CanUseChip(3));
}

// Until the tutorial is finished, each start-up puts the count back to init_chip_count and the
// phase from StorySelect to Home. Once finished, the spent chips stay spent: 10 - 3 = 7.
TEST_F(PlayerServiceTest, StartUpDuringTheTutorialRestoresTheInitialChips) {
  params_ = {{"init_chip_count", 10}, {"max_chip_count", 100}};
  Install();
  Player().SetTutorialPhase(TutorialPhase::StorySelect);
  rules_.AtStartUp();
  Player().UseChip(3);
  Reload();
  rules_.AtStartUp();
  EXPECT_EQ(Player().ChipCount(), 10);
  EXPECT_EQ(Tutorial().MainPhase(), TutorialPhase::Home);

  Player().SetTutorialPhase(TutorialPhase::Finish);
  Player().UseChip(3);
  Reload();
  rules_.AtStartUp();
  EXPECT_EQ(Player().ChipCount(), 7);
}

TEST_F(PlayerServiceTest, SettingsGoToTheStoreAndThePlayerRow) {
  // The apostrophe would end a string in SQL, so the name shows that quoting survives the round
  // trip.
  Player().ChangeName("山'田", "花子");
  Player().SetTextSpeed(4);
  Player().SetBGMVolume(0.25f);
  Player().SetSEVolume(0.75f);
  Player().SetVoiceVolume(1.0f);
  Player().SetLastDisplayedFullScreenAdAt(123);
  Reload();
  EXPECT_EQ(Player().LastName(), "山'田");
  EXPECT_EQ(Player().FirstName(), "花子");
  // Index 4 is stored as it is in the row and turned into the speed 4 × 0.25 = 1.0 on reading.
  EXPECT_EQ(Player().StoryTextSpeed(), 1.0f);
  EXPECT_EQ(Player().BGMVolume(), 0.25f);
  const auto& row = M().PlayerEntity.Value();
  EXPECT_EQ(row.LastName, "山'田");
  EXPECT_EQ(row.FirstName, "花子");
  EXPECT_EQ(row.TextSpeed, 4);
  EXPECT_EQ(row.SeVolume, 0.75f);
  EXPECT_EQ(row.VoiceVolume, 1.0f);
  EXPECT_EQ(row.LastDisplayedFullScreenAdAt, 123);
}

TEST_F(PlayerServiceTest, DefaultsBeforeAnythingIsSet) {
  EXPECT_EQ(Player().FirstName(), "");
  EXPECT_EQ(Player().TextSpeed(), 2);
  EXPECT_EQ(Player().VoiceVolume(), 0.5f);
  EXPECT_EQ(Player().TutorialPhase(), TutorialPhase::None);
}

// Each index step is worth 0.25, held between 0 and 1, so -1 gives 0 and 9 gives 1.
TEST(StoryUtilTest, TextSpeedOfAnIndex) {
  const std::pair<int, float> cases[] = {{-1, 0},    {0, 0},    {1, 0.25f}, {2, 0.5f},
                                         {3, 0.75f}, {4, 1.0f}, {9, 1.0f}};
  for (auto [index, speed] : cases) EXPECT_EQ(StoryUtil::GetTextSpeed(index), speed) << index;
}

TEST_F(PlayerServiceTest, RecordedChoices) {
  Player().UpdatePlayerStorySelectList(1, 2, 3, "a");
  Player().UpdatePlayerStorySelectList(1, 2, 3, "a");  // picked twice: one record
  Player().UpdatePlayerStorySelectList(1, 2, 3, "b");
  Player().UpdatePlayerStorySelectList(2, 2, 3, "a");
  EXPECT_EQ(M().PlayerStorySelectList.Count(), 3u);
  ASSERT_NE(Player().GetPlayerStorySelectEntity(1, 2, 3, true), nullptr);

  // A new lap clears the marks of that brother only; the records stay for the chosen-before mark.
  rules_.story_progress->ResetStory(1);
  EXPECT_EQ(Player().GetPlayerStorySelectEntity(1, 2, 3, true), nullptr);
  // The explicit std::string matters: a bare literal is a pointer, which converts to bool in
  // preference to std::string and would ask for the selected mark instead.
  ASSERT_NE(Player().GetPlayerStorySelectEntity(1, 2, 3, std::string("a")), nullptr);
  EXPECT_NE(Player().GetPlayerStorySelectEntity(2, 2, 3, true), nullptr);

  Reload();
  ASSERT_EQ(M().PlayerStorySelectList.Count(), 3u);
  auto* a = Player().GetPlayerStorySelectEntity(1, 2, 3, std::string("a"));
  ASSERT_NE(a, nullptr);
  EXPECT_FALSE(a->IsSelected);
  // Choosing again after the lap reset marks the old record anew, so the count stays at 3.
  Player().UpdatePlayerStorySelectList(1, 2, 3, "a");
  EXPECT_TRUE(Player().GetPlayerStorySelectEntity(1, 2, 3, std::string("a"))->IsSelected);
  EXPECT_EQ(M().PlayerStorySelectList.Count(), 3u);
}

// A table whose ids have a gap: the count plus one is taken, so the new choice must not
// replace the record that holds that id.
TEST_F(PlayerServiceTest, NewChoiceNeverTakesAnIdInUse) {
  PlayerStorySelectEntity e;
  // One record holding id 2 makes the count plus one equal 2, the very id already in use.
  e.Id = 2;
  e.JumpLabel = "old";
  M().PlayerStorySelectList.Add(e);
  Player().UpdatePlayerStorySelectList(1, 1, 1, "new");
  Reload();
  EXPECT_EQ(M().PlayerStorySelectList.Count(), 2u);
  // The old record kept its default scene fields, so it is looked up under 0, apart from the new
  // choice.
  EXPECT_NE(Player().GetPlayerStorySelectEntity(1, 1, 0, std::string("old")), nullptr);
}

}  // namespace
}  // namespace Lark::test
