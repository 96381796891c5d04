// The MD5 manifests: the remote one (descrambled) that decides which files are downloaded and
// written, the local copy of the last complete run, and each "hash,size" value.
#include "FuzzSupport.h"
#include "delivery/agent/FileHash.h"
#include "delivery/agent/MD5Manifest.h"
#include "delivery/agent/RuntimeUtil.h"

namespace agent = halcyon::AssetBundleAgent;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool once = [] {
    Lark::fuzz::Quiet();
    return true;
  }();
  (void)once;
  const auto bytes = Lark::fuzz::Bytes(data, size);
  if (auto entries = agent::ParseRemoteMD5Manifest(bytes)) {
    int64_t total = 0;
    for (const auto& [path, value] : *entries) {
      // Every path it lets through stays inside the storage folder.
      if (!agent::RuntimeUtil::IsSafeStoragePath(path)) __builtin_trap();
      total += agent::FileHash(value).Size;
    }
    (void)total;
  }
  for (const auto& [path, hash] : agent::ParseLocalMD5Manifest(bytes)) (void)path, (void)hash;
  (void)agent::FileHash(Lark::fuzz::Text(data, size));
  (void)agent::FileHash::IsWellFormed(Lark::fuzz::Text(data, size));
  return 0;
}
