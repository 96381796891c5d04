// lark-pack: the content pipeline. One subcommand per job.
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "tools/pack/Commands.h"

namespace {
struct Command {
  const char* name;
  int (*run)(const std::vector<std::string>&);
  const char* help;
};
const Command kCommands[] = {
    {"bundles", &lark::pack::RunBundles, "resource folders -> scrambled bundles and manifests"},
};
}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2) {
    for (const auto& c : kCommands) {
      if (std::strcmp(argv[1], c.name) == 0)
        return c.run(std::vector<std::string>(argv + 2, argv + argc));
    }
  }
  std::cerr << "usage: lark-pack COMMAND [options]\n";
  for (const auto& c : kCommands) std::cerr << "  " << c.name << "  " << c.help << "\n";
  return 2;
}
