// The README's sample script (docs/first-start.txt), played as the README says: lark headless
// against lark-devserver, over a fresh data directory, from the folder its screenshots go to.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/LoopbackServer.h"
#include "support/Processes.h"

namespace {

namespace fs = std::filesystem;

TEST(SamplePlayScript, PlaysTheFirstStartAndWritesItsScreenshots) {
  larktest::TempDir dir;
  larktest::DevServerProcess dev(dir / "server");
  ASSERT_FALSE(dev.Port().empty()) << larktest::ReadText(dir / "server/devserver.log");
  larktest::SpawnOptions o;
  o.log = dir / "lark.log";
  o.cwd = dir.Path();
  pid_t game = larktest::Spawn(
      {larktest::Executable("lark"), "--headless", "--data-dir", dir / "data", "--backend",
       dev.Url(), "--script", std::string(LARK_TEST_SOURCE_DIR) + "/docs/first-start.txt"},
      o);
  ASSERT_GT(game, 0);
  ASSERT_EQ(larktest::WaitFor(game, 120), 0) << larktest::ReadText(dir / "lark.log");
  for (const char* shot : {"terms", "title", "ready"}) {
    EXPECT_GT(fs::file_size(dir / ("build/screenshots/first-start-" + std::string(shot) + ".png")),
              1000u)
        << shot;
  }
}

}  // namespace
