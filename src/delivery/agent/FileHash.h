// One entry of the MD5 manifest: "hash,size".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace halcyon::AssetBundleAgent {

struct FileHash {
  std::string Hash;
  int32_t Size = 0;

  FileHash() = default;
  FileHash(std::string hash, int32_t size) : Hash(std::move(hash)), Size(size) {}
  // Parses a manifest value; a malformed one is logged and leaves the fields as far as parsed.
  explicit FileHash(std::string_view value);

  // Strict form for what decides a download: exactly a 32-digit lower-case hex hash, one comma
  // and a non-negative decimal size.
  static bool IsWellFormed(std::string_view value);

  std::string ToString() const { return Hash + "," + std::to_string(Size); }
};

}  // namespace halcyon::AssetBundleAgent
