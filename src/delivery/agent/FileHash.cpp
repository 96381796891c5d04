/*
 * Splits and parses "hash,size" texts in two strengths. The constructor keeps what it can and logs
 * the rest, while IsWellFormed refuses any deviation and logs nothing.
 */
#include "delivery/agent/FileHash.h"

#include <charconv>
#include <vector>

#include "platform/core/Log.h"

namespace halcyon::AssetBundleAgent {

namespace {
// Empty parts are kept, so "a," gives "a" and "", and an empty text gives one empty part. The
// views point into `s`.
std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    size_t at = s.find(sep, start);
    parts.push_back(s.substr(start, at == std::string_view::npos ? at : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

bool ParseInt(std::string_view s, int32_t& out) {
  if (s.empty()) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // The end check refuses trailing characters: "12x" stops at the x and fails.
  return ec == std::errc() && p == s.data() + s.size();
}
}  // namespace

FileHash::FileHash(std::string_view value) {
  auto parts = Split(value, ',');
  if (parts.size() != 2) {
    plat::log::Error("failed to parse hash:file hash");
    return;
  }
  Hash = std::string(parts[0]);
  int32_t size = 0;
  if (ParseInt(parts[1], size)) {
    Size = size;
  } else {
    plat::log::Error("failed to parse size:file hash");
  }
}

bool FileHash::IsWellFormed(std::string_view value) {
  auto parts = Split(value, ',');
  if (parts.size() != 2 || parts[0].size() != 32) return false;
  for (char c : parts[0]) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  int32_t size = 0;
  // "-0" parses to 0 and passes the range check, so the sign is tested separately.
  return ParseInt(parts[1], size) && size >= 0 && parts[1][0] != '-' && parts[1][0] != '+';
}

}  // namespace halcyon::AssetBundleAgent
