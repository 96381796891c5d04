// Checks a scenario set as a writer wants it checked before shipping: every story label there,
// every jump landing, every command known with arguments of the right kinds, every parameter
// declared, every asset present.
#pragma once

#include <string>
#include <vector>

#include "platform/vn/Sheet.h"

namespace Lark::pack {

struct LintOptions {
  std::string scenario_dir;                // holds index.tsv and the sheets
  std::vector<std::string> resource_dirs;  // assets are looked for here; none: not checked
};

struct LintReport {
  std::vector<plat::vn::Diagnostic> problems;
  size_t sheets = 0;
  size_t labels = 0;
  size_t commands = 0;
  size_t assets_checked = 0;
  // Every asset the set names, once each, sorted: "Story/Bg/room\tImage".
  std::vector<std::string> assets;
};

// The labels every scenario set must hold: "{brother}_c{chapter}_s{scene}", the prologues.
std::vector<std::string> RequiredLabels();

LintReport LintScenarioSet(const LintOptions& options);

}  // namespace Lark::pack
