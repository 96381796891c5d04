// Turns resource folders into a scrambled bundle set: one bundle per resource path (named
// lower-case(path + "__ktd")), the engine manifest bundle with every bundle's dependencies, and
// the MD5 manifest of the bundle files.
//
// A resource is a file under a source folder; its path is the file's relative path without the
// extension. "X.image.json" and "X.tone.json" describe a generated picture or sound at path X.
// A JSON resource (a view template, a skeleton) depends on every resource whose path appears as
// a string in it, and on every resource under a folder it names ("…/chara01/"). With an --only
// list, what the listed resources depend on is packed too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Result.h"

namespace Lark::pack {

struct PackOptions {
  std::vector<std::string> sources;  // later folders replace files of earlier ones
  // Consulted only for paths no source folder has (the build's generated resources).
  std::vector<std::string> fallbacks;
  std::string out;
  std::vector<std::string> only;  // resource paths to pack; empty = all
  std::string manifest_name = "Map";
  std::string md5_name = "KTMap";
  int32_t key = 0;
};

struct PackReport {
  int bundles = 0;
  int64_t bytes = 0;
};

plat::Result<PackReport> PackBundles(const PackOptions& options);

}  // namespace Lark::pack
