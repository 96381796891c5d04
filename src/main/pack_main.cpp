// The content pipeline: lark-pack COMMAND [ARGS...].
#include <cstring>
#include <iostream>

#include "tools/pack/Commands.h"

namespace {

struct Command {
  const char* name;
  int (*run)(int, char**);
  const char* what;
};

const Command kCommands[] = {
    {"master", lark::tools::RunMasterCommand, "master table sources -> the two master archives"},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2) {
    for (const auto& c : kCommands)
      if (std::strcmp(argv[1], c.name) == 0) return c.run(argc - 2, argv + 2);
  }
  std::cerr << "usage: lark-pack COMMAND [ARGS...]\n";
  for (const auto& c : kCommands) std::cerr << "  " << c.name << "\t" << c.what << "\n";
  return 2;
}
