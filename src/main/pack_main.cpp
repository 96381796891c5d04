// lark-pack: the content pipeline. One subcommand per job, each in src/tools/pack/.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/pack/Commands.h"

namespace {

const Lark::pack::Command kCommands[] = {
    {"datafile", "datafile OUT   the packaged data file with the build keys",
     Lark::pack::DataFileCommand},
    {"art", "art OUTDIR   placeholder pictures, character skeletons and templates",
     Lark::pack::ArtCommand},
    {"master", "master --source DIR --out DIR [--key 0..255]   the two master archives",
     Lark::pack::MasterCommand},
    {"bundles", "bundles ...   resource folders -> scrambled bundles and manifests",
     Lark::pack::RunBundles},
    {"lint", "lint SCENARIO_DIR [--resources DIR]... [--list-assets]   check a scenario set",
     Lark::pack::RunLint},
    {"sounds", "sounds OUTDIR  placeholder sounds for every sound name", Lark::pack::Sounds},
};

int Usage() {
  std::fprintf(stderr, "usage: lark-pack COMMAND ARGS...\n");
  for (const auto& c : kCommands) std::fprintf(stderr, "  %s\n", c.usage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  for (const auto& c : kCommands) {
    if (std::strcmp(argv[1], c.name) == 0) {
      return c.run(std::vector<std::string>(argv + 2, argv + argc));
    }
  }
  return Usage();
}
