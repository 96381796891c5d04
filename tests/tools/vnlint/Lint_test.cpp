#include "tools/vnlint/Lint.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/TempDir.h"
#include "support/VnFixture.h"
#include "tools/pack/Commands.h"

namespace fs = std::filesystem;
using Lark::test::Tsv;

namespace Lark::test {
namespace {

class LintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = tmp_.Path();
    fs::create_directories(dir / "scenario");
    fs::create_directories(dir / "res" / "Story" / "Bg");
  }
  void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  // Every required label on one line each, so a set passes the label check.
  std::string AllLabels() {
    std::string s = "Command|Arg1|Arg2|Text\n";
    for (const auto& l : Lark::pack::RequiredLabels()) s += "*" + l + "\n|||x\nEnd\n";
    return s;
  }
  Lark::test::TempDir tmp_;
  fs::path dir;
};

TEST_F(LintTest, TheSampleSetPasses) {
  Lark::pack::LintOptions o;
  o.scenario_dir = std::string(LARK_TEST_SOURCE_DIR) + "/content/scenario";
  auto report = Lark::pack::LintScenarioSet(o);
  for (const auto& p : report.problems) ADD_FAILURE() << p.ToString();
  EXPECT_EQ(report.sheets, 56u);
  EXPECT_GE(report.labels, Lark::pack::RequiredLabels().size());
  // What the art pipeline has to make for the sample.
  EXPECT_NE(std::find(report.assets.begin(), report.assets.end(),
                      "larkStory/Texture/BG/bg_story_04\tImage"),
            report.assets.end());
  EXPECT_NE(std::find(report.assets.begin(), report.assets.end(),
                      "larkStory/Sound/Voice/ren_0001\tAudio"),
            report.assets.end());
}

TEST_F(LintTest, ABrokenSetIsReportedPlaceByPlace) {
  Write(dir / "scenario/index.tsv",
        "Sheet\tKind\nParam\tParam\nstory\tScenario\nextra\tScenario\n");
  Write(dir / "scenario/Param.tsv", Tsv("Name|Type|Value\nplayer_first_name|String|ハル\n"));
  Write(dir / "scenario/story.tsv", Tsv(AllLabels()));
  Write(dir / "scenario/extra.tsv",
        Tsv("Command|Arg1|Arg2|Arg3|Arg4|Text\n"  // 1
            "*extra\n"                            // 2
            "Jump|nowhere\n"                      // 3
            "Dance\n"                             // 4
            "AddPoint|two|1|Star|3\n"             // 5
            "AddPoint|1|1|star|3\n"               // 6
            "CharaMotion|ren|Hair|x\n"            // 7
            "Cutin|maybe|pic\n"                   // 8
            "ShowTitle|now\n"                     // 9
            "Bg|Story/Bg/nothing\n"               // 10
            "Bg|Story/Bg/room.png\n"              // 11
            "|||||{player_last_name}さん\n"));    // 12
  Write(dir / "res/Story/Bg/room.png", "png");

  Lark::pack::LintOptions o;
  o.scenario_dir = (dir / "scenario").string();
  o.resource_dirs.push_back((dir / "res").string());
  auto report = Lark::pack::LintScenarioSet(o);
  std::vector<std::string> got;
  for (const auto& p : report.problems) got.push_back(p.ToString());
  std::vector<std::string> want = {
      "extra:4:1 (Command): unknown command 'Dance'",
      "extra:5:2 (Arg1): 'two' is not a whole number",
      "extra:6:4 (Arg3): 'star' is not Neet or Star",
      "extra:7:3 (Arg2): 'Hair' is not All, Eye, Mouth, Pose, Sweat or Skin",
      "extra:8:2 (Arg1): 'maybe' is not true or false",
      "extra:9:2 (Arg1): 'ShowTitle' takes no Arg1",
      "extra:12:6 (Text): parameter 'player_last_name' is not declared",
      "extra:3:2 (Arg1): jump to label 'nowhere', which no sheet has",
      "index.tsv: parameter 'player_last_name' is not declared",
      "extra:10:2 (Arg1): asset 'Story/Bg/nothing' is not in the resource folder",
  };
  EXPECT_EQ(got, want);
}

TEST_F(LintTest, MissingLabelsAndSheetsAreNamed) {
  Write(dir / "scenario/index.tsv", "Sheet\tKind\nParam\tParam\nstory\tScenario\ngone\tScenario\n");
  Write(dir / "scenario/Param.tsv", Tsv("Name|Type|Value\nplayer_first_name|String|\n"
                                        "player_last_name|Int|0\n"));
  std::string labels = AllLabels();
  size_t at = labels.find("*3_c2_s5\n");
  labels.erase(at, std::string("*3_c2_s5\n|||x\nEnd\n").size());
  Write(dir / "scenario/story.tsv", Tsv(labels));
  Lark::pack::LintOptions o;
  o.scenario_dir = (dir / "scenario").string();
  auto report = Lark::pack::LintScenarioSet(o);
  std::vector<std::string> got;
  for (const auto& p : report.problems) got.push_back(p.ToString());
  EXPECT_EQ(got, (std::vector<std::string>{
                     "index.tsv:4:1 (Sheet): sheet 'gone' is missing",
                     "index.tsv: label '3_c2_s5' is missing",
                     "index.tsv: parameter 'player_last_name' must be a String",
                 }));
}

TEST_F(LintTest, CommandLineExitsNonZeroOnProblems) {
  EXPECT_EQ(Lark::pack::RunLint({}), 2);
  Write(dir / "scenario/index.tsv", "Sheet\tKind\n");
  EXPECT_EQ(Lark::pack::RunLint({(dir / "scenario").string()}), 1);
  EXPECT_EQ(Lark::pack::RunLint({std::string(LARK_TEST_SOURCE_DIR) + "/content/scenario"}), 0);
}

}  // namespace
}  // namespace Lark::test
