// A loaded scenario: every command object built from its row, the labels, the parameters.
// Loading checks the whole set and reports every problem with its sheet, row and column.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/vn/Command.h"
#include "platform/vn/Params.h"

namespace plat::vn {

struct SheetSource {
  std::string name;
  std::string text;
};

struct ScenarioSet {
  std::vector<SheetSource> scenario_sheets;
  std::vector<SheetSource> param_sheets;
};

class Scenario {
 public:
  std::vector<std::unique_ptr<Command>> commands;
  std::unordered_map<std::string, size_t> labels;  // label -> first command after it
  Params params;
  std::vector<RowReader::AssetUse> assets;
  std::vector<std::string> label_names;  // in the order the sheets give them

  const size_t* FindLabel(std::string_view label) const {
    auto it = labels.find(std::string(label));
    return it == labels.end() ? nullptr : &it->second;
  }
};

struct LoadOutput {
  // Built as far as it goes even with problems (the linter looks at it); play it only when
  // there are none.
  std::unique_ptr<Scenario> scenario;
  std::vector<Diagnostic> problems;
};

// Builds every command. The engine's own commands come first; a name it does not know is
// offered to the factories in order, and the first that builds a command wins.
LoadOutput LoadScenario(const ScenarioSet& set, const std::vector<CommandFactory>& factories);

// Reads the index of a scenario set ("Sheet" and "Kind" columns: Scenario or Param; sheet paths
// relative to the index's folder) and the sheets it names, through `read`.
using TextReader = std::function<std::optional<std::string>(const std::string& path)>;
ScenarioSet ReadScenarioSet(const std::string& index_path, const TextReader& read,
                            std::vector<Diagnostic>& problems);

}  // namespace plat::vn
