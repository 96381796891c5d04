// The README's sample script (docs/first-start.txt), played as the README says: lark headless
// against lark-devserver, over a fresh data directory, from the folder its screenshots go to.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/Processes.h"
#include "support/TempDir.h"

namespace Lark::test {
namespace {

namespace fs = std::filesystem;

TEST(SamplePlayScript, PlaysTheFirstStartAndWritesItsScreenshots) {
  TempDir dir;
  DevServerProcess dev(dir / "server");
  ASSERT_FALSE(dev.Port().empty()) << ReadText(dir / "server/devserver.log");
  SpawnOptions o;
  o.log = dir / "lark.log";
  o.cwd = dir.Path();
  pid_t game =
      Spawn({Executable("lark"), "--headless", "--data-dir", dir / "data", "--backend", dev.Url(),
             "--script", std::string(LARK_TEST_SOURCE_DIR) + "/docs/first-start.txt"},
            o);
  ASSERT_GT(game, 0);
  ASSERT_EQ(WaitFor(game, 120), 0) << ReadText(dir / "lark.log");
  for (const char* shot : {"terms", "title", "download", "prologue"}) {
    EXPECT_GT(fs::file_size(dir / ("build/screenshots/first-start-" + std::string(shot) + ".png")),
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

}  // namespace
}  // namespace Lark::test
