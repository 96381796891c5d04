// The README's sample scripts (docs/first-start.txt, docs/outgame-tour.txt), played as the README
// says: lark headless against lark-devserver, over a fresh data directory, from the folder its
// screenshots go to.
#include <gtest/gtest.h>

#include <sqlcipher/sqlite3.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/KTAppVersion.h"
#include "data/SecureStoreUtility.h"
#include "platform/core/Engine.h"
#include "platform/os/Device.h"

#include "support/GameDb.h"
#include "support/Processes.h"
#include "support/TempDir.h"

namespace Lark::test {
namespace {

namespace fs = std::filesystem;

// Plays docs/`script` headless against a devserver, from `dir` (where its screenshots go) over
// `dir`/data, with `extra` options for lark; lark's exit code (its log in `dir`/lark.log).
int PlaySample(const TempDir& dir, const std::string& script, std::vector<std::string> extra,
               double seconds) {
  DevServerProcess dev(dir / "server");
  if (dev.Port().empty()) return -2;
  SpawnOptions o;
  o.log = dir / "lark.log";
  o.cwd = dir.Path();
  std::vector<std::string> args = {Executable("lark"), "--headless"};
  args.insert(args.end(), extra.begin(), extra.end());
  args.insert(args.end(), {"--data-dir", dir / "data", "--backend", dev.Url(), "--script",
                           std::string(LARK_TEST_SOURCE_DIR) + "/docs/" + script});
  pid_t game = Spawn(args, o);
  return game > 0 ? WaitFor(game, seconds) : -2;
}

TEST(SamplePlayScript, PlaysTheFirstStartAndWritesItsScreenshots) {
  TempDir dir;
  ASSERT_EQ(PlaySample(dir, "first-start.txt", {}, 120), 0)
      << ReadText(dir / "lark.log") << ReadText(dir / "server/devserver.log");
  for (const char* shot : {"terms", "title", "download", "prologue"}) {
    EXPECT_GT(fs::file_size(dir / ("build/screenshots/first-start-" + std::string(shot) + ".png")),
              1000u)
        << shot;
  }
}

// The outgame sample (docs/outgame-tour.txt): a returning player's home, the menu and each of its
// entries, and the back key walking home and then offering to quit.
TEST(SamplePlayScript, ToursTheOutgameAsAReturningPlayer) {
  TempDir dir;
  DevServerProcess dev(dir / "server");
  ASSERT_FALSE(dev.Port().empty()) << ReadText(dir / "server/devserver.log");
  SpawnOptions o;
  o.log = dir / "lark.log";
  o.cwd = dir.Path();
  pid_t game = Spawn(
      {Executable("lark"), "--headless", "--skip-tutorial", "--data-dir", dir / "data", "--backend",
       dev.Url(), "--script", std::string(LARK_TEST_SOURCE_DIR) + "/docs/outgame-tour.txt"},
      o);
  ASSERT_GT(game, 0);
  ASSERT_EQ(WaitFor(game, 120), 0) << ReadText(dir / "lark.log");
  for (const char* shot : {"home", "menu", "sound", "name", "quit"}) {
    EXPECT_GT(fs::file_size(dir / ("build/screenshots/outgame-" + std::string(shot) + ".png")),
              1000u)
        << shot;
  }
}

// A slow backend: the game master answers after three seconds, and the script that waits
// fifteen seconds for the prologue passes every time, because frames keep to real time while
// the request is out.
TEST(SamplePlayScript, WaitsForASlowBackendInAPlayersSeconds) {
  TempDir dir;
  DevServerProcess dev(dir / "server",
                       {"--fault", "/master/prd/game.json.encrypted.zip=delay:3000"});
  ASSERT_FALSE(dev.Port().empty()) << ReadText(dir / "server/devserver.log");
  SpawnOptions o;
  o.log = dir / "lark.log";
  pid_t game =
      Spawn({Executable("lark"), "--headless", "--data-dir", dir / "data", "--backend", dev.Url(),
             "--script", std::string(LARK_TEST_SOURCE_DIR) + "/tests/scripts/slow_backend.txt"},
            o);
  ASSERT_GT(game, 0);
  EXPECT_EQ(WaitFor(game, 120), 0) << ReadText(dir / "lark.log");
}

long long QueryInt(const std::string& data_dir, const std::string& sql) {
  return GameDb(data_dir).Int(sql);
}

// docs/rewarded-video.txt with the placeholder adverts: five videos pay five chips (one closed
// early pays none), the sixth is refused by the daily limit, and the pause at the end schedules
// the push table's reminders, which the resume removes again.
TEST(SamplePlayScript, RewardedVideosUpToTheDailyLimitThenThePauseReminders) {
  TempDir dir;
  ASSERT_EQ(PlaySample(dir, "rewarded-video.txt", {"--skip-tutorial", "--ads", "placeholder"}, 180),
            0)
      << ReadText(dir / "lark.log") << ReadText(dir / "server/devserver.log");
  for (const char* shot : {"home-banner", "video-countdown", "video-rewarded", "limit"}) {
    EXPECT_GT(fs::file_size(dir / ("build/screenshots/ads-" + std::string(shot) + ".png")), 1000u)
        << shot;
  }
  const std::string data = dir / "data";
  EXPECT_EQ(QueryInt(data, "SELECT chip_count FROM player_info WHERE id = 1"), 15);
  EXPECT_EQ(QueryInt(data, "SELECT daily_vide_ad_watchtd_count FROM player_info WHERE id = 1"), 5);

  // What the device was asked from the pause on.
  std::ifstream in(data + "/device_events.jsonl");
  std::vector<std::string> events;
  for (std::string line; std::getline(in, line);) {
    auto j = nlohmann::json::parse(line);
    std::string e = j["event"];
    if (e == "analytics" || e == "subscribe") continue;
    if (e == "notification") {
      e += " " + j["delay"].get<std::string>() + " " + j["title"].get<std::string>();
      EXPECT_FALSE(j.value("fires_at", "").empty()) << line;
    }
    events.push_back(e);
  }
  // The start-up's removal, then the pause (removal, the two table rows; 15 chips are above the
  // daily grant, so no chips-back notice), then the resume's removal.
  const std::vector<std::string> tail = {"cancel_notifications",
                                         "clear_badge",
                                         "notification 86400 兄弟たちが待っています",
                                         "notification 259200 お久しぶりです",
                                         "cancel_notifications",
                                         "clear_badge"};
  ASSERT_GE(events.size(), tail.size());
  EXPECT_EQ(std::vector<std::string>(events.end() - tail.size(), events.end()), tail);
}

}  // namespace
}  // namespace Lark::test
