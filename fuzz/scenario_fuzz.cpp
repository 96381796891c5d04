// Scenario sheets, parameter sheets and the index of a scenario set: TSV to commands, labels and
// parameters, with every problem placed by sheet, row and column.
#include <optional>
#include <string>

#include "FuzzSupport.h"
#include "platform/vn/Scenario.h"
#include "platform/vn/Sheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool once = [] {
    Lark::fuzz::Quiet();
    return true;
  }();
  (void)once;
  const std::string text(Lark::fuzz::Text(data, size));
  plat::vn::ScenarioSet as_scenario;
  as_scenario.scenario_sheets.push_back({"fuzz", text});
  plat::vn::LoadScenario(as_scenario, {});
  plat::vn::ScenarioSet as_params;
  as_params.param_sheets.push_back({"fuzz", text});
  plat::vn::LoadScenario(as_params, {});
  std::vector<plat::vn::Diagnostic> problems;
  plat::vn::ReadScenarioSet(
      "index.tsv",
      [&](const std::string& path) -> std::optional<std::string> {
        if (path == "index.tsv") return text;
        return std::nullopt;
      },
      problems);
  return 0;
}
