// The game's six commands as the scenario loader builds them: what a row may hold, and what a
// bad row reports (sheet, row and column).
#include "story/CustomCommandManager.h"

#include <gtest/gtest.h>

#include "platform/vn/Scenario.h"
#include "story/AdvCommands.h"
#include "support/VnFixture.h"

namespace Lark::test {
namespace {

// Runs single command rows through the scenario loader with the game's command factory, and checks
// either the command that was built or the problem that was reported. LoadRow puts the row under a
// header and a scene label and closes it with End, so a good row should load without problems.
// First then picks the built command out of the scenario by its type, while the table of bad rows
// looks at the reported cell instead.
plat::vn::LoadOutput LoadRow(const std::string& row) {
  plat::vn::ScenarioSet set;
  set.scenario_sheets.push_back(
      {"1_c1", Tsv("Command|Arg1|Arg2|Arg3|Arg4|Text\n*1_c1_s1\n" + row + "\nEnd\n")});
  set.param_sheets.push_back({"Param", Tsv(kTestParams)});
  return plat::vn::LoadScenario(set, {&CustomCommandManager::CreateCustomCommand});
}

// The result points into the scenario held by `out`, so it must not be used after `out` is
// assigned again. Null means no command of that type was built.
template <typename T>
const T* First(const plat::vn::LoadOutput& out) {
  for (const auto& c : out.scenario->commands) {
    if (auto* t = dynamic_cast<const T*>(c.get())) return t;
  }
  return nullptr;
}

// `name` becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores.
struct BadRow {
  const char* name;
  const char* row;
  int column;  // in the sheet: Command 1, Arg1 2, ...
};

class BadCommandRow : public ::testing::TestWithParam<BadRow> {};

TEST_P(BadCommandRow, FailsTheLoadAtItsCell) {
  const BadRow& c = GetParam();
  auto out = LoadRow(c.row);
  std::string all;
  for (const auto& p : out.problems) all += p.ToString() + "\n";
  // Exactly one problem: a bad cell must not set off further reports. The joined text is printed
  // when the count differs.
  ASSERT_EQ(out.problems.size(), 1u) << all;
  EXPECT_EQ(out.problems[0].sheet, "1_c1");
  // The header is row 1 and the label row 2, which puts the tested row at 3.
  EXPECT_EQ(out.problems[0].row, 3);
  EXPECT_EQ(out.problems[0].column, c.column) << out.problems[0].ToString();
}

// Columns count from the command itself: in ChangeName|||x the stray x is Arg3, so column 4.
INSTANTIATE_TEST_SUITE_P(
    Table, BadCommandRow,
    ::testing::Values(BadRow{"addPointBrotherNotANumber", "AddPoint|ren|1|Neet|2", 2},
                      BadRow{"addPointPointsNotANumber", "AddPoint|1|1|Star|two", 5},
                      BadRow{"motionWithoutCharacter", "CharaMotion||Eye|2", 2},
                      BadRow{"titleTakesNoArgument", "ShowTitle|1", 2},
                      BadRow{"nameTakesNoArgument", "ChangeName|||x", 4},
                      BadRow{"cutinShowNotABool", "Cutin|maybe|cutin_01", 2},
                      BadRow{"cutinPictureLeavesTheFolder", "Cutin|true|../../Data", 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CustomCommands, EmptyCellsTakeTheDefaultsAndAnyOtherKindIsNeet) {
  auto out = LoadRow("AddPoint|||star|");
  ASSERT_TRUE(out.problems.empty());
  const auto* add = First<AdvCommandAddPoint>(out);
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add->CharaId, 1);
  EXPECT_EQ(add->ChapterId, 1);
  EXPECT_EQ(add->Kind, PointType::Neet);  // lower case is not Star
  EXPECT_EQ(add->Point, 0);

  out = LoadRow("Cutin");
  ASSERT_TRUE(out.problems.empty());
  EXPECT_FALSE(First<AdvCommandShowCutin>(out)->Show);
}

TEST(CustomCommands, ACutinPictureIsANameInTheCutinFolderOrAFullPath) {
  // A bare name gets the folder put in front; a path that already starts with it must not get it
  // twice.
  EXPECT_EQ(CustomCommandManager::CutinPicture("cutin_01"), "larkStory/Texture/Cutin/cutin_01");
  EXPECT_EQ(CustomCommandManager::CutinPicture("larkStory/Texture/Cutin/cutin_02"),
            "larkStory/Texture/Cutin/cutin_02");
  // The loader checks the picture where the game will look for it.
  auto out = LoadRow("Cutin|true|cutin_03");
  ASSERT_TRUE(out.problems.empty());
  ASSERT_FALSE(out.scenario->assets.empty());
  EXPECT_EQ(out.scenario->assets.back().path, "larkStory/Texture/Cutin/cutin_03");
}

TEST(CustomCommands, OtherNamesAreLeftToTheEngine) {
  // One letter more than AddPoint: the factory matches whole names, and the loader's own report
  // has to quote the unknown one.
  auto out = LoadRow("AddPoints|1|1|Neet|1");
  ASSERT_EQ(out.problems.size(), 1u);
  EXPECT_NE(out.problems[0].message.find("AddPoints"), std::string::npos);
}

}  // namespace
}  // namespace Lark::test
