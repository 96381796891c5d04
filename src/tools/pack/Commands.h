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
// `master --source DIR --out DIR [--key 0..255]`: the master table sources into the version and
// game archives.
int MasterCommand(const std::vector<std::string>& args);
// `bundles ...`: resource folders to scrambled bundles and their manifests.
int RunBundles(const std::vector<std::string>& args);
// `sounds OUTDIR [--scenario DIR]`: placeholder sounds for every BGM and SE name, and a voice for
// every voice name of the scenario set, as WAVE files.
int Sounds(const std::vector<std::string>& args);

// `lint SCENARIO_DIR [--resources DIR]... [--list-assets]`: checks a scenario set before it
// ships, or lists the pictures and sounds it names.
int RunLint(const std::vector<std::string>& args);

}  // namespace lark::pack
