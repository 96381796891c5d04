// The key of the game's bundle scrambling. It is read on first use from a key source and kept
// while it is non-zero; a zero is read again at every use. The boot wires the source to the
// "ABCryptKey" entry of the data file; until then the build setting stands in.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace Lark {

struct HogeUtil {
  static int32_t HogeInt();
  static std::vector<uint8_t> DeHoge(const std::vector<uint8_t>& source);
  // nullptr restores the build setting.
  static void SetKeySource(std::function<int32_t()> source);
};

}  // namespace Lark
