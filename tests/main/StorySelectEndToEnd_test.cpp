// The stories as a player reaches them, through the real executables: lark --headless against
// lark-devserver. A fresh start plays docs/story-select.txt (chips paid for two scenes, the
// points shown); then, with chapter 7 all but read and points enough, the last scene leads to the
// ending choice, the chosen ending is read to its end and the other ending opens. Each step is
// checked in the database, opened with the key.
#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/KTAppVersion.h"
#include "data/SecureStoreUtility.h"
#include "platform/core/Engine.h"
#include "platform/os/Device.h"
#include "support/GameDb.h"
#include "support/Processes.h"
#include "support/SqlProbe.h"
#include "support/TempDir.h"

namespace Lark::test {
namespace {

namespace fs = std::filesystem;

// The game database of a data directory, opened with the key of its copied data file.
class StoryDb : public GameDb {
 public:
  explicit StoryDb(const fs::path& data) : GameDb(data) {
    EXPECT_FALSE(Key().empty());
    EXPECT_EQ(OpenResult(), SQLITE_OK);
  }
  int64_t Scene(int chapter, int scene, const char* column) {
    return Int(std::string("SELECT ") + column +
               " FROM player_story WHERE chara_id = 1 AND lap = 1 AND chapter_id = " +
               std::to_string(chapter) + " AND scene_id = " + std::to_string(scene));
  }
};

int Play(const TempDir& dir, const DevServerProcess& dev, const std::string& script,
         const std::vector<std::string>& more = {}) {
  SpawnOptions o;
  o.log = dir / "lark.log";
  o.cwd = dir.Path();
  // No adverts: a full-screen one at its rate would cover the buttons these scripts tap.
  std::vector<std::string> args = {
      Executable("lark"), "--headless", "--data-dir", dir / "data", "--backend",
      dev.Url(),          "--script",   script,       "--ads",      "none"};
  args.insert(args.end(), more.begin(), more.end());
  pid_t game = Spawn(args, o);
  if (game <= 0) return -1;
  return WaitFor(game, 240);
}

TEST(StorySelectEndToEnd, ChipsPointsEndingsFromAFreshStart) {
  TempDir dir;
  DevServerProcess dev(dir / "server");
  ASSERT_FALSE(dev.Port().empty()) << ReadText(dir / "server/devserver.log");

  // 1. The sample: chapter 1 scenes 1 and 2 for 3 chips each, out of the tutorial's 10.
  ASSERT_EQ(Play(dir, dev, std::string(LARK_TEST_SOURCE_DIR) + "/docs/story-select.txt"), 0)
      << ReadText(dir / "lark.log");
  for (const char* shot : {"screen", "chips", "points", "after"})
    EXPECT_GT(fs::file_size(dir / ("build/screenshots/story-select-" + std::string(shot) + ".png")),
              1000u)
        << shot;
  {
    StoryDb db(dir / "data");
    EXPECT_EQ(db.Int("SELECT chip_count FROM player_info WHERE id = 1"), 10 - 3 - 3);
    EXPECT_EQ(db.Scene(1, 1, "chapter_state"), 2);
    EXPECT_EQ(db.Scene(1, 2, "chapter_state"), 2);
    EXPECT_EQ(db.Scene(1, 2, "purchase_type"), 1);
    EXPECT_EQ(db.Scene(1, 3, "chapter_state"), 1) << "reading next, not yet paid";
    EXPECT_EQ(db.Scene(1, 3, "purchase_type"), 0);
    EXPECT_EQ(
        db.Int("SELECT sum(neet_point) + sum(star_point) FROM player_story WHERE chara_id = 1"), 1)
        << "the choice of scene 2";

    // 2. Chapters 1 to 6 read, chapter 7 up to its last scene (opened), Neet points enough.
    ASSERT_TRUE(db.Run("DELETE FROM player_story WHERE chara_id = 1"));
    int id = 1000;
    for (int c = 1; c <= 7; ++c) {
      for (int s = 1; s <= 5; ++s) {
        const bool last = c == 7 && s == 5;
        ASSERT_TRUE(db.Run("INSERT INTO player_story VALUES (" + std::to_string(id++) + ", 1, " +
                           std::to_string(c) + ", " + std::to_string(s) + ", " +
                           (last ? "1" : "2") + ", " + (c == 1 && s == 1 ? "12" : "0") +
                           ", 0, 1, 1, 0, 0)"));
      }
    }
    ASSERT_TRUE(db.Run("UPDATE player_info SET chip_count = 20 WHERE id = 1"));
  }

  // 3. A day later (the daily chips), the last scene of chapter 7, the ending choice, the Neet
  // ending read through its five scenes (the first paid on the select screen, the others from
  // the offer), and the other ending opened.
  std::ofstream(dir / "endings.txt")
      << "wait-for tapToStart 10\nwait 1\ntap tapToStart\n"
         "wait-for BtnStory 60\nwait 3\n"
         // Past the tutorial the home screen first shows the start-up announcements.
         "wait-for PopupInfoM_Boot 10\nwait 1\ntap closeButton\nwait 2\n"
         "wait-for PopupInfoLImg_Boot 10\nwait 1\ntap closeButton\nwait 2\n"
         "tap BtnStory\nwait-for chapter7 10\nwait 2\n"
         "tap chapter7\n"  // opened already: it plays at once
         "wait-for autoToggle 60\nwait 4\ntap autoToggle\n"
         "wait-for option0 600\ntap option0\nwait-for yesButton 5\ntap yesButton\n"
         "wait-for PopupSStoryResult 600\nwait 1\ntap closeButton\n"
         "wait-for PopupLSelectEnding 10\nwait 1\n"
         "expect-text caution ※ニート性10以上で読めます\n"
         "screenshot build/screenshots/story-select-ending.png\n"
         "tap confirmButton\n"
         "wait-for chapter8 20\nwait 2\n"
         "tap chapter8\nwait-for yesButton 5\nexpect-screen-text ニートEDのシーン1を読みますか？\n"
         "tap yesButton\nwait-for autoToggle 60\nwait 4\ntap autoToggle\n"
         "wait-for-text 次のシーンを読みますか 600\nwait 1\ntap yesButton\nwait 2\n"
         "wait-for-text 次のシーンを読みますか 600\nwait 1\ntap yesButton\nwait 2\n"
         "wait-for-text 次のシーンを読みますか 600\nwait 1\ntap yesButton\nwait 2\n"
         "wait-for-text 次のシーンを読みますか 600\nwait 1\ntap yesButton\nwait 2\n"
         "wait-for chapter9 900\nwait 4\n"
         "screenshot build/screenshots/story-select-other-ending.png\n"
         // A chapter read through offers its scenes again.
         "tap chapter1\nwait-for PopupMReadAgain 5\nwait 1\n"
         "expect-text chapterText 1話\n"
         "screenshot build/screenshots/story-select-read-again.png\n"
         "tap closeButton\nwait 1\n"
         "quit\n";
  ASSERT_EQ(Play(dir, dev, dir / "endings.txt", {"--clock-offset", "86400"}), 0)
      << ReadText(dir / "lark.log");
  StoryDb db(dir / "data");
  EXPECT_EQ(db.Scene(7, 5, "chapter_state"), 2);
  EXPECT_EQ(db.Int("SELECT clear_state FROM player_story_state WHERE chara_id = 1"), 1);
  EXPECT_EQ(db.Int("SELECT playable_ending FROM player_story_state WHERE chara_id = 1"), 3)
      << "the other ending opened";
  EXPECT_EQ(db.Int("SELECT can_show_neet_ed_from_home FROM player_story_state WHERE chara_id = 1"),
            1);
  for (int s = 1; s <= 5; ++s) EXPECT_EQ(db.Scene(8, s, "chapter_state"), 2) << s;
  EXPECT_EQ(db.Scene(9, 1, "chapter_state"), 1);
  // 20 chips and a day's 5, less five ending scenes at 3.
  EXPECT_EQ(db.Int("SELECT chip_count FROM player_info WHERE id = 1"), 20 + 5 - 5 * 3);
}

}  // namespace
}  // namespace Lark::test
