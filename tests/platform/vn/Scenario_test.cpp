/*
 * Checks how scenario sheets are read and validated, without playing them: splitting cells,
 * building labels and commands, declaring parameters, following an index of sheets and expanding
 * names in text. Most tests fill a ScenarioSet with scenario and parameter sheets, pass it to
 * LoadScenario and look at the problems returned, which carry sheet, row and column so that a
 * writer can find the cell. Problems are collected and not thrown, so one load can report several.
 */
#include "platform/vn/Scenario.h"

#include <gtest/gtest.h>

#include "platform/vn/BuiltinCommands.h"
#include "support/VnFixture.h"

using namespace plat::vn;

namespace Lark::test {
namespace {

// Every problem, for a failure message that holds whatever there was (also nothing).
std::string AllProblems(const std::vector<Diagnostic>& problems) {
  std::string out = std::to_string(problems.size()) + " problem(s)";
  for (const auto& p : problems) out += "\n  " + p.ToString();
  return out;
}

// Row and column count from 1, as a spreadsheet shows them. Column 0 means the problem belongs to
// no single cell, and row 0 that there is no row to point at, as for the empty sheet.
struct BadSheet {
  const char* what;
  const char* sheet;
  int row, column;
  const char* message_part;
};

class BadSheetTest : public ::testing::TestWithParam<BadSheet> {};

TEST_P(BadSheetTest, FailsWithSheetRowAndColumn) {
  const BadSheet& c = GetParam();
  ScenarioSet set;
  set.scenario_sheets.push_back({"1_c1", Tsv(c.sheet)});
  set.param_sheets.push_back({"Param", Tsv(kTestParams)});
  LoadOutput out = LoadScenario(set, {});
  // Exactly one problem is allowed, so a case must hold a single mistake, and a mistake must not
  // set off follow-up reports.
  ASSERT_EQ(out.problems.size(), 1u) << AllProblems(out.problems);
  const Diagnostic& d = out.problems[0];
  EXPECT_EQ(d.sheet, "1_c1");
  EXPECT_EQ(d.row, c.row) << d.ToString();
  EXPECT_EQ(d.column, c.column) << d.ToString();
  EXPECT_NE(d.message.find(c.message_part), std::string::npos) << d.ToString();
}

// In the usual case the header is row 1, the label row 2 and the bad row 3. "Wait|soon" is
// therefore reported at row 3, column 2, its Arg1 cell.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadSheetTest,
    ::testing::Values(
        BadSheet{"missing header", "*s\n||text\n", 1, 0, "lacks the 'Command' column"},
        BadSheet{"empty sheet", "\n\n", 0, 0, "header row is missing"},
        BadSheet{"unknown column", "Command|Arg1|Speaker\n*s\n", 1, 3, "unknown column 'Speaker'"},
        BadSheet{"jump to nowhere", "Command|Arg1\n*s\nJump|nowhere\n", 3, 2, "'nowhere'"},
        BadSheet{"unknown command", "Command|Arg1\n*s\nDance\n", 3, 1, "unknown command 'Dance'"},
        BadSheet{"bad number", "Command|Arg1\n*s\nWait|soon\n", 3, 2, "not a number"},
        BadSheet{"missing argument", "Command|Arg1\n*s\nBgm\n", 3, 2, "needs Arg1"},
        BadSheet{"undeclared parameter in text", "Command|Text\n*s\n|{nickname}さん\n", 3, 2,
                 "'nickname' is not declared"},
        BadSheet{"open brace", "Command|Text\n*s\n|{player_first_name\n", 3, 2, "without its '}'"},
        BadSheet{"value of the wrong type", "Command|Arg1|Arg2\n*s\nParam|affection|many\n", 3, 3,
                 "is no Int"},
        BadSheet{"undeclared parameter", "Command|Arg1|Arg2\n*s\nParam|mood|1\n", 3, 2,
                 "'mood' is not declared"},
        BadSheet{"duplicate label", "Command\n*s\n*s\n", 3, 1, "already at 1_c1:2"},
        BadSheet{"bad page control", "Command|Text|PageCtrl\n*s\n|x|Wait\n", 3, 3, "not Page"},
        BadSheet{"unsafe asset path", "Command|Arg1\n*s\nBg|../../etc/passwd\n", 3, 2,
                 "not a resource path"}),
    [](const auto& info) {
      std::string n = info.param.what;
      // Test names may hold only letters, digits and underscores, so "missing header" becomes
      // missing_header. The cast matters because isalnum is undefined for negative char values.
      for (char& ch : n) {
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return n;
    });

TEST(ScenarioLoad, QuotedCellsSpanLinesAndRowsKeepTheirSpreadsheetNumbers) {
  ScenarioSet set;
  set.scenario_sheets.push_back(
      {"s", Tsv("\xEF\xBB\xBF"
                "Command|Text\r\n*a\r\n|\"一行目\n\"\"二行目\"\"\"\r\nWait|\r\n")});
  set.param_sheets.push_back({"Param", Tsv(kTestParams)});
  LoadOutput out = LoadScenario(set, {});
  ASSERT_EQ(out.problems.size(), 1u) << AllProblems(out.problems);
  EXPECT_EQ(out.problems[0].row, 5) << out.problems[0].ToString();
}

// lines[i] is the line, from 1, on which rows[i] begins. The two differ once a quoted cell
// contains a line break.
struct TsvCase {
  const char* text;
  std::vector<std::vector<std::string>> rows;
  std::vector<int> lines;
};

TEST(SplitTsv, CellsRowsAndLineNumbers) {
  const std::vector<TsvCase> cases = {
      {"a\tb\nc", {{"a", "b"}, {"c"}}, {1, 2}},
      {"a\t\n\tb\r\n", {{"a", ""}, {"", "b"}}, {1, 2}},
      {"a\t", {{"a", ""}}, {1}},
      {"\"x\ty\"\tz\n", {{"x\ty", "z"}}, {1}},
      {"\"1\n2\"\n\"say \"\"hi\"\"\"\nlast", {{"1\n2"}, {"say \"hi\""}, {"last"}}, {1, 3, 4}},
      {"\"open\nnever closed", {{"open\nnever closed"}}, {1}},
      {"\n\nx", {{""}, {""}, {"x"}}, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    std::vector<int> lines;
    EXPECT_EQ(SplitTsv(c.text, &lines), c.rows) << c.text;
    EXPECT_EQ(lines, c.lines) << c.text;
  }
}

TEST(ScenarioLoad, ParamSheetProblemsArePlaced) {
  ScenarioSet set;
  set.scenario_sheets.push_back({"s", Tsv("Command\n*a\n")});
  set.param_sheets.push_back({"Param", Tsv("Name|Type|Value\nx|Int|1.5\ny|Colour|red\nx|Int|1\n")});
  LoadOutput out = LoadScenario(set, {});
  // 1.5 is no Int, and Colour is no known type. Row 4 names x again with a valid value and adds no
  // third problem.
  ASSERT_EQ(out.problems.size(), 2u);
  EXPECT_EQ(out.problems[0].row, 2);
  EXPECT_EQ(out.problems[0].column_name, "Value");
  EXPECT_EQ(out.problems[1].row, 3);
  EXPECT_EQ(out.problems[1].column_name, "Type");
}

TEST(ScenarioLoad, EveryProblemOfASetIsReported) {
  ScenarioSet set;
  set.scenario_sheets.push_back({"a", Tsv("Command|Arg1\n*a\nJump|b\nDance\n")});
  set.scenario_sheets.push_back({"b", Tsv("Command|Arg1\n*b\nWait|x\n")});
  set.param_sheets.push_back({"Param", Tsv(kTestParams)});
  LoadOutput out = LoadScenario(set, {});
  // One problem comes from each sheet: Dance in the first and the bad number in the second. The
  // jump from sheet a to label b is fine, as labels are shared by the whole set.
  EXPECT_EQ(out.problems.size(), 2u);
  set.scenario_sheets[0].text = Tsv("Command|Arg1\n*a\nJump|b\n");
  set.scenario_sheets[1].text = Tsv("Command|Arg1\n*b\nWait|1\n");
  out = LoadScenario(set, {});
  EXPECT_EQ(out.scenario->labels.size(), 2u);
  EXPECT_TRUE(out.problems.empty());
}

TEST(ScenarioLoad, IndexNamesTheSheets) {
  std::map<std::string, std::string> files = {
      {"scenario/index", "Sheet\tKind\nParam\tParam\nmain\tScenario\n"},
      {"scenario/Param", Tsv(kTestParams)},
      {"scenario/main", "Command\n*a\n"},
  };
  // An absent file is answered with nullopt, which is how the reader learns that a listed sheet is
  // missing.
  auto read = [&](const std::string& p) -> std::optional<std::string> {
    auto it = files.find(p);
    return it == files.end() ? std::nullopt : std::optional<std::string>(it->second);
  };
  std::vector<Diagnostic> problems;
  ScenarioSet set = ReadScenarioSet("scenario/index", read, problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(set.scenario_sheets.size(), 1u);
  EXPECT_EQ(set.param_sheets.size(), 1u);

  // Each of the three rows is bad in its own way: no such file, a path leading out of the folder,
  // and an unknown kind. A bad row does not stop the ones after it from being checked.
  files["scenario/index"] = "Sheet\tKind\ngone\tScenario\n../x\tScenario\nmain\tSomething\n";
  problems.clear();
  ReadScenarioSet("scenario/index", read, problems);
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_EQ(problems[0].row, 2);
  EXPECT_NE(problems[0].message.find("missing"), std::string::npos);
  EXPECT_EQ(problems[2].column_name, "Kind");
}

TEST(ParamsText, ExpandsDeclaredNamesAndKeepsBraces) {
  Params p;
  p.Declare({"a", ParamType::String, Value::Text("蓮")});
  p.Declare({"n", ParamType::Int, Value::Int(3)});
  EXPECT_EQ(ExpandText("{a}は{n}歳{{x}}", p), "蓮は3歳{x}");
  // An unknown name stays in the text as written, so expansion itself never fails. A sheet with
  // such a name is already refused when it is loaded.
  EXPECT_EQ(ExpandText("{unknown}", p), "{unknown}");
  // An Int takes a Float only when nothing is lost: 2.5 is refused, while 2.0 is stored as 2.
  EXPECT_FALSE(p.Set("n", Value::Float(2.5)).ok());
  EXPECT_TRUE(p.Set("n", Value::Float(2.0)).ok());
  EXPECT_EQ(p.Get("n")->AsInt(), 2);
}

}  // namespace
}  // namespace Lark::test
