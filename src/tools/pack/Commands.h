// The subcommands of lark-pack. Each takes its own arguments (after the subcommand's name) and
// returns the process exit code.
#pragma once

#include <string>
#include <vector>

namespace Lark::pack {

// What `lark-pack COMMAND --help` says of an option, and how lark-pack checks the arguments
// before the command sees them (an unknown option or a missing value is named, exit 2).
struct CommandOption {
  const char* name;   // "--out"
  const char* value;  // "DIR", or "" for a flag
  const char* help;
};

struct Command {
  const char* name;
  const char* usage;    // the arguments after the name
  const char* summary;  // what the command makes
  std::vector<CommandOption> options;
  const char* positional;  // "OUT", or nullptr when it takes none
  const char* positional_help;
  int (*run)(const std::vector<std::string>& args);
};

// `datafile OUT`: the packaged data file with the build keys.
int DataFileCommand(const std::vector<std::string>& args);
// `art OUTDIR`: draws the placeholder pictures and writes the character skeletons and templates
// into the resource folder OUTDIR.
int ArtCommand(const std::vector<std::string>& args);
// `master --source DIR --out DIR [--key 0..255]`: the master table sources into the version and
// game archives.
int MasterCommand(const std::vector<std::string>& args);
// `bundles ...`: resource folders to scrambled bundles and their manifests.
int RunBundles(const std::vector<std::string>& args);
// `sounds OUTDIR [--scenario DIR] [--home FILE]`: placeholder sounds for every BGM and SE name,
// and a voice for every voice name of the scenario set and of the home reactions, as WAVE files.
int Sounds(const std::vector<std::string>& args);

// `lint SCENARIO_DIR [--resources DIR]... [--list-assets]`: checks a scenario set before it
// ships, or lists the pictures and sounds it names.
int RunLint(const std::vector<std::string>& args);

}  // namespace Lark::pack
