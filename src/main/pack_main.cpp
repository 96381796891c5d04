// lark-pack: the content pipeline's subcommands (see tools/pack/Commands.h).
#include <cstring>
#include <iostream>

#include "tools/pack/Commands.h"

namespace {

struct Command {
  const char* name;
  int (*run)(const Lark::pack::Args&);
  const char* usage;
};

// One line per subcommand.
const Command kCommands[] = {
    {"art", Lark::pack::ArtCommand, "art OUTDIR"},
};

int Usage() {
  std::cerr << "usage: lark-pack COMMAND ARGS...\n";
  for (const auto& c : kCommands) std::cerr << "  lark-pack " << c.usage << "\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  for (const auto& c : kCommands) {
    if (std::strcmp(argv[1], c.name) == 0) return c.run(Lark::pack::Args(argv + 2, argv + argc));
  }
  std::cerr << "lark-pack: unknown command '" << argv[1] << "'\n";
  return Usage();
}
