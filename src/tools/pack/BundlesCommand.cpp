// lark-pack bundles --src DIR [--src DIR...] [--fallback DIR...] --out DIR [--only LISTFILE]
//                   [--manifest-name Map] [--md5-name KTMap]
// A --fallback folder (the build's generated resources) fills only paths no --src folder has.
// The scrambling key is the build's setting, never an argument, so it stays out of build logs.
#include <fstream>
#include <iostream>

#include "lark/BuildSettings.h"
#include "tools/pack/BundlePacker.h"
#include "tools/pack/Commands.h"

namespace Lark::pack {

int RunBundles(const std::vector<std::string>& args) {
  PackOptions o;
  o.key = Lark::build::kAbCryptKey;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (i + 1 >= args.size()) {
      std::cerr << "lark-pack bundles: " << a << " needs a value\n";
      return 2;
    }
    const std::string& v = args[++i];
    if (a == "--src") {
      o.sources.push_back(v);
    } else if (a == "--fallback") {
      o.fallbacks.push_back(v);
    } else if (a == "--out") {
      o.out = v;
    } else if (a == "--manifest-name") {
      o.manifest_name = v;
    } else if (a == "--md5-name") {
      o.md5_name = v;
    } else if (a == "--only") {
      std::ifstream in(v);
      if (!in) {
        std::cerr << "lark-pack bundles: cannot read " << v << "\n";
        return 2;
      }
      for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] != '#') o.only.push_back(line);
      }
    } else {
      std::cerr << "lark-pack bundles: unknown option " << a << "\n";
      return 2;
    }
  }
  auto r = PackBundles(o);
  if (!r) {
    std::cerr << "lark-pack bundles: " << r.error() << "\n";
    return 1;
  }
  std::cout << "packed " << r->bundles << " bundles (" << r->bytes << " bytes) into " << o.out
            << "\n";
  return 0;
}

}  // namespace Lark::pack
