// Pause and resume on the outgame scene: the server time, the date change and the version check.
#include <gtest/gtest.h>

#include "app/KTGameManager.h"
#include "app/KTTimeUtil.h"
#include "app/SceneLoader.h"
#include "common/Service.h"
#include "data/KTDataManager.h"
#include "data/LarkStoreParam.h"
#include "data/PlayerEntities.h"
#include "game/StoryDefs.h"
#include "game/TutorialService.h"
#include "platform/core/Engine.h"
#include "platform/ui/Node.h"
#include "platform/ui/SceneManager.h"
#include "platform/ui/World.h"
#include "support/SqlProbe.h"
#include "support/StartupFixture.h"

namespace Lark::test {
namespace {

const std::string kAst = "/api/ast";
const std::string kVersion = "/master/prd/version.json.encrypted.zip";

// Started up, on the outgame's home screen, with the tutorial finished.
class Resume : public ::testing::Test {
 protected:
  void SetUp() override {
    f.Launch();
    ASSERT_TRUE(f.ReachTitle());
    // A player past the tutorial: the start-up goes home, not to the prologue.
    LarkStoreParam::SetTutorialPhase(ToInt(TutorialPhase::Finish));
    ASSERT_TRUE(f.Press("tapToStart"));
    ASSERT_TRUE(f.Pump([this] { return f.Initialized(); }));
    ASSERT_NE(Service::Tutorial(), nullptr);
    ASSERT_TRUE(Service::Tutorial()->IsFinishTutorial());
    f.SetServerTime(static_cast<long long>(f.GetEngine().Clock().NowUtcSeconds()), false);
  }
  void PauseAndResume() {
    f.GetEngine().SetApplicationPaused(true);
    f.GetEngine().SetApplicationPaused(false);
  }
  bool SyncDone() {
    // A short first wait lets a sync begin; a loaded machine may need the long one to end it.
    (void)f.Pump([] { return !KM::I().IsCheckServerDataProcessing; }, 0.2);
    return f.Pump([] { return !KM::I().IsCheckServerDataProcessing; });
  }
  Lark::test::StartupFixture f;
};

// Pausing is the last save the game may get: every player table changed in memory is written,
// the story states and selections included.
TEST_F(Resume, PausingSavesEveryPlayerTableChangedInMemory) {
  auto& m = KD::M();
  m.PlayerEntity.Value().ChipCount = 4321;
  const int chara = 2;
  PlayerStoryStateEntity state(chara);
  state.CountOfLap = 7;
  m.PlayerStoryStateList.Add(state);
  m.PlayerStoryList.Add(PlayerStoryEntity(1, chara, 2, 3, 1, 4, 5, 1, 1, 100));
  PlayerStorySelectEntity select;
  select.Id = 1;
  select.CharaId = chara;
  select.JumpLabel = "paused_label";
  m.PlayerStorySelectList.Add(select);
  f.GetEngine().SetApplicationPaused(true);
  sqlite3* db = KD::I().Connection().Handle();
  ASSERT_NE(db, nullptr);
  const std::string c = std::to_string(chara);
  EXPECT_EQ(QueryInt(db, "SELECT chip_count FROM player_info WHERE id = 1;"), 4321);
  EXPECT_EQ(QueryInt(db, "SELECT count_of_lap FROM player_story_state WHERE chara_id = " + c + ";"),
            7);
  EXPECT_EQ(QueryInt(db, "SELECT star_point FROM player_story WHERE chara_id = " + c +
                             " AND chapter_id = 2 AND scene_id = 3;"),
            5);
  EXPECT_EQ(QueryText(db, "SELECT jump_label FROM player_story_select WHERE chara_id = " + c + ";"),
            "paused_label");
  f.GetEngine().SetApplicationPaused(false);
}

TEST_F(Resume, TwiceWithinTheIntervalSkipsTheSecondVersionCheck) {
  KM::I().ParameterDictionary["skip_version_check_interval"] = 600;
  KM::I()._lastVersionMasterCheckedAt = 0;
  const int versions = f.Requests(kVersion);
  PauseAndResume();
  ASSERT_TRUE(f.Pump([&] { return f.Requests(kVersion) == versions + 1; }));
  ASSERT_TRUE(SyncDone());
  EXPECT_EQ(f.Requests(kAst), 1);
  PauseAndResume();
  ASSERT_TRUE(f.Pump([&] { return f.Requests(kAst) == 2; }));
  ASSERT_TRUE(SyncDone());
  EXPECT_EQ(f.Requests(kVersion), versions + 1);
  EXPECT_TRUE(KM::I().Initialized);
}

TEST_F(Resume, ADayChangeShowsThePopupAndReboots) {
  // Some seconds back: the server time answers in whole seconds, so the clock may step back one
  // when it is synced on resume.
  KD::M().PlayerEntity.Value().NextDateUpdateAt = KTTimeUtil::GetNow() - 5;
  PauseAndResume();
  ASSERT_TRUE(f.Pump([&] { return f.TopPopupText().find("日付が変更されました") == 0; }));
  EXPECT_TRUE(KM::I().ShouldReboot);
  ASSERT_TRUE(f.Press("closeButton"));
  ASSERT_TRUE(f.Pump([] { return KTSceneLoader::IsLoaded("Launch"); }));
  EXPECT_FALSE(KM::I().Initialized);
  EXPECT_FALSE(KM::I().HasMasterCashe);
  EXPECT_TRUE(KTGameManager::IsReboot());
}

TEST_F(Resume, AtTheBoundarySecondTheDayHasNotChanged) {
  KD::M().PlayerEntity.Value().NextDateUpdateAt = KTTimeUtil::GetNow();
  EXPECT_FALSE(KM::I().IsDateUpdated(true));
  KD::M().PlayerEntity.Value().NextDateUpdateAt = KTTimeUtil::GetNow() - 1;
  EXPECT_TRUE(KM::I().IsDateUpdated(true));
  Service::Tutorial()->SetMainPhase(TutorialPhase::Home);
  EXPECT_FALSE(KM::I().IsDateUpdated(true));
  EXPECT_TRUE(KM::I().IsDateUpdated(false));
}

struct BadTime {
  const char* what;
  std::string body;
};
class ResumeBadTime : public Resume, public ::testing::WithParamInterface<BadTime> {};

TEST_P(ResumeBadTime, IsAFailureWithThePopupNeverAnOffset) {
  KTTimeUtil::Reset();
  f.SetServerTimeBody(GetParam().body);
  PauseAndResume();
  ASSERT_TRUE(f.Pump([&] { return f.TopPopupText().find("通信に失敗しました") == 0; }))
      << GetParam().what;
  EXPECT_EQ(KTTimeUtil::DiffTimeFromServer(), 0);
  // The retry after the popup goes on with a good answer.
  f.SetServerTime(static_cast<long long>(f.GetEngine().Clock().NowUtcSeconds()) + 3600, false);
  ASSERT_TRUE(f.Press("closeButton"));
  ASSERT_TRUE(f.Pump([] { return KTTimeUtil::IsDiffTimeFixed(); })) << GetParam().what;
  EXPECT_NEAR(static_cast<double>(KTTimeUtil::DiffTimeFromServer()), 3600, 5);
}

INSTANTIATE_TEST_SUITE_P(Table, ResumeBadTime,
                         ::testing::Values(BadTime{"not JSON", "<html>busy</html>"},
                                           BadTime{"st not decryptable",
                                                   R"({"st":"AAAA","mn":false})"},
                                           BadTime{"no st", R"({"mn":false})"}));

TEST_F(Resume, AZeroServerTimeIsRefused) {
  KTTimeUtil::Reset();
  f.SetServerTime(0, false);
  PauseAndResume();
  ASSERT_TRUE(f.Pump([&] { return f.TopPopupText().find("通信に失敗しました") == 0; }));
  EXPECT_EQ(KTTimeUtil::DiffTimeFromServer(), 0);
  EXPECT_FALSE(KM::I().ShouldReboot);
}

}  // namespace
}  // namespace Lark::test
