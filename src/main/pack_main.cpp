// lark-pack: the content pipeline's subcommands.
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

// One line per subcommand.
const Command kCommands[] = {
    {"sounds", lark::pack::Sounds, "sounds OUTDIR   placeholder sounds for every sound name"},
};

void Usage() {
  std::cerr << "usage: lark-pack COMMAND ARGS...\n";
  for (const auto& c : kCommands) std::cerr << "  " << c.help << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    Usage();
    return 2;
  }
  for (const auto& c : kCommands) {
    if (std::strcmp(argv[1], c.name) == 0) return c.run({argv + 2, argv + argc});
  }
  std::cerr << "lark-pack: unknown command '" << argv[1] << "'\n";
  Usage();
  return 2;
}
