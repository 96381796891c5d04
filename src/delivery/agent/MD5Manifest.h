// The MD5 manifest: one JSON object, bundle path (relative to the version root) -> "hash,size".
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Result.h"
#include "platform/res/ResourceSource.h"

namespace halcyon::AssetBundleAgent {

using MD5Entries = std::vector<std::pair<std::string, std::string>>;

// The remote copy (descrambled), in the order of the text. It decides which files are written,
// so one entry with an unsafe path (or one naming the storage's own files) or a malformed value
// refuses it whole, and so does an empty one.
plat::Result<MD5Entries> ParseRemoteMD5Manifest(const plat::res::Bytes& plain);

// The copy the last complete run saved: path -> hash (or the whole "hash,size" text). A text
// that is not such an object yields nothing (everything is downloaded again); entries that are
// not text are skipped.
std::map<std::string, std::string> ParseLocalMD5Manifest(const plat::res::Bytes& bytes,
                                                         bool whole_entries = false);

}  // namespace halcyon::AssetBundleAgent
