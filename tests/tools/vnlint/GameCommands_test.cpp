// The linter and the game read the game's commands alike: every cell the game's load refuses,
// the linter refuses at the same place with the same words, and it asks for more on top.
#include "tools/vnlint/GameCommands.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/vn/Scenario.h"
#include "story/CustomCommandManager.h"
#include "support/VnFixture.h"

namespace Lark::test {
namespace {

std::vector<std::string> Problems(const std::string& row, plat::vn::CommandFactory factory) {
  plat::vn::ScenarioSet set;
  set.scenario_sheets.push_back(
      {"s", Tsv("Command|Arg1|Arg2|Arg3|Arg4|Text\n*s\n" + row + "\nEnd\n")});
  set.param_sheets.push_back({"Param", Tsv(kTestParams)});
  std::vector<std::string> out;
  for (const auto& p : plat::vn::LoadScenario(set, {std::move(factory)}).problems) {
    out.push_back(p.ToString());
  }
  return out;
}

TEST(GameCommands, TheLinterRefusesWhatTheGameRefusesAndMore) {
  const struct {
    const char* row;
    size_t linter_only;  // findings the game lets pass
  } rows[] = {
      {"AddPoint|ren|1|Neet|2", 0},  {"AddPoint|1|1|Star|two", 0}, {"AddPoint|1|1|star|2", 1},
      {"AddPoint|9|1|Neet|2", 1},    {"AddPoint|||Neet|", 3},      {"CharaMotion||Eye|2", 0},
      {"CharaMotion|ren|Hair|2", 1}, {"CharaMotion|ren", 2},       {"ShowTitle|now", 0},
      {"ChangeName|||x", 0},         {"Cutin|maybe|cutin_01", 0},  {"Cutin|true", 1},
      {"Cutin|true|../x", 0},
  };
  for (const auto& r : rows) {
    const auto game = Problems(r.row, &CustomCommandManager::CreateCustomCommand);
    const auto lint = Problems(r.row, pack::GameCommandChecker());
    for (const auto& p : game) {
      EXPECT_NE(std::find(lint.begin(), lint.end(), p), lint.end()) << r.row << ": " << p;
    }
    EXPECT_EQ(lint.size(), game.size() + r.linter_only) << r.row;
  }
}

}  // namespace
}  // namespace Lark::test
