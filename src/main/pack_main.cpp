// lark-pack: the content pipeline's command line. One line per subcommand in the table.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/pack/Commands.h"

namespace {

struct Subcommand {
  const char* name;
  int (*run)(const std::vector<std::string>& args);
  const char* usage;
};

const Subcommand kSubcommands[] = {
    {"lint", &lark::pack::RunLint,
     "lint SCENARIO_DIR [--resources DIR]... [--list-assets]  check a scenario set"},
};

int Usage() {
  std::fprintf(stderr, "usage: lark-pack COMMAND [ARGS]\n");
  for (const auto& s : kSubcommands) std::fprintf(stderr, "  %s\n", s.usage);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  for (const auto& s : kSubcommands) {
    if (std::strcmp(argv[1], s.name) == 0) {
      return s.run(std::vector<std::string>(argv + 2, argv + argc));
    }
  }
  return Usage();
}
