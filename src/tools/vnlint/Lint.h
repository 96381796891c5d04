// Checks a scenario set as a writer wants it checked before shipping: every story label there,
// every jump landing, every command known with arguments of the right kinds, every parameter
// declared, every asset present, every motion on the brother's skeleton; sheets saved as UTF-8
// with no stray characters, choices closed, no loop the player cannot leave. Pages too long for
// the message window and very long waits are warnings.
#pragma once

#include <string>
#include <vector>

#include "platform/vn/Sheet.h"

namespace plat::ui {
class TextMeasurer;
}

namespace Lark::pack {

struct LintOptions {
  std::string scenario_dir;  // holds index.tsv and the sheets
  // Assets, skeletons and the story view are looked for here. None: assets are not checked,
  // motions are checked against what the art tool draws, pages against the built-in layout.
  std::vector<std::string> resource_dirs;
  // The game's font; null measures pages roughly.
  plat::ui::TextMeasurer* measurer = nullptr;
};

struct LintReport {
  std::vector<plat::vn::Diagnostic> problems;
  std::vector<plat::vn::Diagnostic> warnings;  // told, but the set passes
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

// The command line of `lark-pack lint`, measuring pages with `measurer` (may be null).
int RunLint(const std::vector<std::string>& args, plat::ui::TextMeasurer* measurer);

}  // namespace Lark::pack
