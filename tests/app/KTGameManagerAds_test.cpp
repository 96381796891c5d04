// The game manager's adverts and reminders through a whole start-up: a pause schedules the
// notifications and a resume removes them, and after a reboot the new advertising service loads
// its videos and pays one reward per video.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "app/KTGameManager.h"
#include "common/Service.h"
#include "data/KTDataManager.h"
#include "data/LarkStoreParam.h"
#include "game/PlayerService.h"
#include "game/StoryDefs.h"
#include "outgame/ads/AdService.h"
#include "outgame/ads/FirstNetworkAds.h"
#include "platform/ads/ScriptedBackend.h"
#include "platform/core/Engine.h"
#include "support/StartupFixture.h"

namespace Lark::test {
namespace {

class GameAds : public ::testing::Test {
 protected:
  void SetUp() override {
    f.ads = [] { return std::make_unique<plat::ads::ScriptedBackend>(); };
    f.Launch();
    ASSERT_TRUE(f.ReachTitle());
    LarkStoreParam::SetTutorialPhase(ToInt(TutorialPhase::Finish));
    StartUp();
  }
  void StartUp() {
    ASSERT_TRUE(f.Press("tapToStart"));
    ASSERT_TRUE(f.Pump([this] { return f.Initialized(); }));
  }
  // The device's events written since the last call, by kind.
  std::vector<std::string> NewEvents() {
    std::ifstream in(f.DataDir() + "/device_events.jsonl");
    std::vector<std::string> kinds;
    std::string line;
    for (size_t n = 0; std::getline(in, line); ++n) {
      if (n < seen_) continue;
      auto j = nlohmann::json::parse(line);
      std::string kind = j["event"];
      if (kind == "notification") kind += " " + j["delay"].get<std::string>();
      if (kind != "analytics") kinds.push_back(kind);
      seen_ = n + 1;
    }
    return kinds;
  }
  static bool VideoLoaded() {
    auto* ad = Service::Ad();
    return ad && ad->FirstVideoAdInstance->IsValid;
  }

  StartupFixture f;
  size_t seen_ = 0;
};

TEST_F(GameAds, PauseSchedulesTheRemindersAndResumeRemovesThem) {
  auto& player = *Service::Player();
  player.SetChipCount(0);
  for (bool on : {true, false}) {
    KD::M().PlayerEntity.Value().EnableNoti = on;
    NewEvents();
    f.GetEngine().SetApplicationPaused(true);
    std::vector<std::string> expected = {"cancel_notifications", "clear_badge"};
    if (on) {
      // The sample's two push rows, then the chips-back notice (its delay depends on the hour).
      expected.push_back("notification 86400");
      expected.push_back("notification 259200");
    }
    auto paused = NewEvents();
    if (on) {
      ASSERT_EQ(paused.size(), expected.size() + 1);
      EXPECT_EQ(paused.back().rfind("notification ", 0), 0u);
      paused.pop_back();
    }
    EXPECT_EQ(paused, expected) << on;
    f.GetEngine().SetApplicationPaused(false);
    EXPECT_EQ(NewEvents(), (std::vector<std::string>{"cancel_notifications", "clear_badge"}));
  }
}

TEST_F(GameAds, AfterARebootVideosLoadAndPayOncePerVideo) {
  ASSERT_TRUE(f.Pump(VideoLoaded));
  KM::I().Reboot();
  ASSERT_TRUE(f.ReachTitle());
  StartUp();
  ASSERT_TRUE(f.Pump(VideoLoaded)) << "no video loads after a reboot";
  auto& player = *Service::Player();
  const int chips = player.ChipCount();
  int ok = 0, failed = 0;
  Service::Ad()->ShowRewardVideoAd([&ok] { ++ok; }, [&failed] { ++failed; });
  ASSERT_TRUE(f.Pump([&] { return ok + failed > 0; }));
  f.Pump([] { return false; }, 0.5);  // anything a second listener would still do
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(player.ChipCount(), chips + Service::Ad()->GetVideoAdRewardChipCount());
  EXPECT_EQ(player.DailyVideoAdWatchedCount(), 1);
}

}  // namespace
}  // namespace Lark::test
