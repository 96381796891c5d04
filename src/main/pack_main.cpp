// lark-pack: the content pipeline. One subcommand per job, each in src/tools/pack/.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/sdl/TextEngine.h"
#include "tools/pack/Commands.h"
#include "tools/vnlint/Lint.h"

namespace {

// Pages are measured in the game's own font when the machine has it.
int Lint(const std::vector<std::string>& args) {
  auto font = lark::frontend::TextEngine::Open();
  return lark::pack::RunLint(args, font ? font.value().get() : nullptr);
}

const lark::pack::Command kCommands[] = {
    {"datafile", "datafile OUT   the packaged data file with the build keys",
     lark::pack::DataFileCommand},
    {"art", "art OUTDIR   placeholder pictures, character skeletons and templates",
     lark::pack::ArtCommand},
    {"master", "master --source DIR --out DIR [--key 0..255]   the two master archives",
     lark::pack::MasterCommand},
    {"bundles", "bundles ...   resource folders -> scrambled bundles and manifests",
     lark::pack::RunBundles},
    {"lint", "lint SCENARIO_DIR [--resources DIR]... [--list-assets]   check a scenario set", Lint},
    {"sounds",
     "sounds OUTDIR [--scenario DIR]   placeholder BGM, SE and a voice for every voice the "
     "scenario set names",
     lark::pack::Sounds},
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
