// The library's bundle scrambling (first 49 bytes XORed with a key byte), keyed by HogeInt,
// which the host sets; 0 until then.
#pragma once

#include <cstdint>
#include <vector>

namespace halcyon::AssetBundleAgent {

struct Hoge {
  static int32_t HogeInt;
  static std::vector<uint8_t> DeHoge(const std::vector<uint8_t>& source);
};

}  // namespace halcyon::AssetBundleAgent
