/*
 * Writes the build's values to the single path given; exits 2 on a wrong argument count and 1 when
 * writing fails.
 */
#include <cstdio>

#include "tools/pack/Commands.h"
#include "tools/pack/DataFile.h"

namespace Lark::pack {

int DataFileCommand(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: lark-pack datafile OUT\n");
    return 2;
  }
  auto r = WriteDataFile(args[0], BuildDataFileValues());
  if (!r) {
    std::fprintf(stderr, "lark-pack datafile: %s\n", r.error().c_str());
    return 1;
  }
  return 0;
}

}  // namespace Lark::pack
