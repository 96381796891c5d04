// The subcommands of lark-pack. Each takes its own arguments (after the subcommand's name) and
// returns the process exit code.
#pragma once

#include <string>
#include <vector>

namespace lark::pack {

struct Command {
  const char* name;
  const char* usage;
  int (*run)(const std::vector<std::string>& args);
};

// `datafile OUT`: the packaged data file with the build keys.
int DataFileCommand(const std::vector<std::string>& args);
// `art OUTDIR`: draws the placeholder pictures and writes the character skeletons and templates
// into the resource folder OUTDIR.
int ArtCommand(const std::vector<std::string>& args);

}  // namespace lark::pack

namespace Lark::Pack {

// `lint SCENARIO_DIR [--resources DIR]...`: checks a scenario set before it ships.
int RunLint(const std::vector<std::string>& args);

}  // namespace Lark::Pack
