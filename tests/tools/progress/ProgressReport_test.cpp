/*
 * Plays a full story through the game's own rules, saves it, and checks the text that
 * PrintProgress makes from the saved folder. The master tables and the rules have to be in place
 * before the first scene is read, and the database is saved and closed before the report opens it.
 * The other tests cover unknown brothers, a folder without data and the parsing of a brother's
 * number or name.
 */
#include "tools/progress/ProgressReport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "data/SqlConnection.h"
#include "support/RulesFixture.h"

namespace Lark::test {
namespace {

class ProgressReportTest : public RulesFixture {
 protected:
  // The master tables as the parser leaves them, with the threshold 90 and chapters 1 to 9.
  void WriteMaster() {
    auto& c = KD::I().Connection();
    ASSERT_EQ(c.Acquire(), 0);
    std::string sql =
        "CREATE TABLE parameter (id INTEGER PRIMARY KEY NOT NULL, keyword TEXT NOT NULL, number "
        "REAL NOT NULL);"
        "INSERT INTO parameter VALUES (1, 'ending_playable_point', 90);"
        "CREATE TABLE story (id INTEGER PRIMARY KEY NOT NULL, chara_id INTEGER NOT NULL, chapter "
        "INTEGER NOT NULL, start_date TEXT NOT NULL, end_date TEXT NOT NULL, version_ios TEXT NOT "
        "NULL, version_android TEXT NOT NULL);";
    for (int ch = 1; ch <= 9; ++ch) {
      // The start date is the text 'null' and not an SQL NULL, which the NOT NULL column would
      // reject.
      sql += "INSERT INTO story VALUES (" + std::to_string(ch) + ", 1, " + std::to_string(ch) +
             ", 'null', '', '', '');";
    }
    EXPECT_EQ(sql::Exec(c.Handle(), sql.c_str()), 0);
    c.Release();
  }

  void Read(int chapter, int scene, int neet, int star) {
    auto& s = Story();
    // The lap is taken from the current state and not passed in, so the same call records into lap
    // 2 once ResetStory has run.
    int lap = s.GetPlayerStoryStateEntity(1).CountOfLap;
    s.UpdatePlayerStoryEntity(1, chapter, scene, ChapterState::NowReading, lap,
                              PurchaseType::StarChip);
    s.CurrentChapterChunk = {chapter, scene};
    s.AddPointIfNeeded(1, chapter, PointType::Neet, neet);
    s.AddPointIfNeeded(1, chapter, PointType::Star, star);
    s.UpdateProgressIfNeeded(1, chapter, scene);
  }
};

TEST_F(ProgressReportTest, WholePlaythroughAsTheStudioSeesIt) {
  WriteMaster();
  // The threshold is given twice, here and in the table from WriteMaster, so a change must be made
  // in both places.
  params_ = {{"ending_playable_point", 90}};
  Install();
  for (int ch = 1; ch <= 7; ++ch) {
    // Seven chapters of five scenes make 35 readings, which gives 3 x 35 = 105 Neet and 35 Star.
    // Only Neet passes the threshold of 90.
    for (int sc = 1; sc <= 5; ++sc) Read(ch, sc, 3, 1);
  }
  ASSERT_TRUE(Story().ChooseEnding(1, Ending::Neet));
  // The ending scenes add no points, so the totals of lap 1 stay at 105 and 35.
  for (int sc = 1; sc <= 5; ++sc) Read(8, sc, 0, 0);
  ASSERT_EQ(Story().OpenOtherEndingIfNeeded(1), 9);
  for (int sc = 1; sc <= 5; ++sc) Read(9, sc, 0, 0);
  Story().ResetStory(1);
  Read(1, 1, 2, 5);
  ASSERT_EQ(M().SavePlayerData(), 0);
  KD::I().CloseDatabase();

  std::ostringstream out, err;
  ASSERT_EQ(tools::PrintProgress(dir_.Path(), "ren", out, err), 0) << err.str();
  std::string text = out.str();
  std::printf("%s", text.c_str());
  for (const char* want :
       {"brother 1 ren (レン丸)\n", "lap 2  clear state None  playable ending None\n",
        "home endings: Neet yes, Star yes\n", "ending threshold 90  chips",
        "lap 1: Neet 105  Star 35\n", "lap 2: Neet 2  Star 5\n",
        "  1 Normal     NowReading 1/5 released\n", "      1: Cleared* 2/5\n",
        "      2: NowReading 0/0\n", "  8 NeetEnding Closed     0/5 released\n"}) {
    EXPECT_NE(text.find(want), std::string::npos) << want;
  }
}

TEST_F(ProgressReportTest, BadInputIsAClearError) {
  std::ostringstream out, err;
  EXPECT_EQ(tools::PrintProgress(dir_.Path(), "taro", out, err), 1);
  EXPECT_NE(err.str().find("unknown brother 'taro'"), std::string::npos);
  // Clears the first message, so the next search can match only what the second call writes.
  err.str("");
  EXPECT_EQ(tools::RunPrintProgress(dir_.Path() + "/nothing", "1", out, err), 1);
  EXPECT_NE(err.str().find("no game data"), std::string::npos);
  // Asking about a mistyped folder must not create it.
  EXPECT_FALSE(std::filesystem::exists(dir_.Path() + "/nothing"));
}

TEST(ParseBrotherTest, NumbersAndNames) {
  EXPECT_EQ(tools::ParseBrother("6"), 6);
  EXPECT_EQ(tools::ParseBrother("yuu"), 4);
  EXPECT_EQ(tools::ParseBrother("0"), std::nullopt);
  EXPECT_EQ(tools::ParseBrother("Max"), std::nullopt);
  EXPECT_EQ(tools::ParseBrother(""), std::nullopt);
}

}  // namespace
}  // namespace Lark::test
