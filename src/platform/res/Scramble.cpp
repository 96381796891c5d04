/*
 * Derives one key byte and XORs it over the start of a buffer; the buffer's length feeds that
 * byte, so unscrambling needs the data at its full original length.
 */
#include "platform/res/Scramble.h"

#include <algorithm>

namespace plat::res {

uint8_t ScrambleKeyByte(int32_t key, size_t length) {
  // Unsigned arithmetic: the sum wraps instead of overflowing.
  uint32_t sum = static_cast<uint32_t>(key) + static_cast<uint32_t>(length);
  uint8_t k = static_cast<uint8_t>(sum & 0xFF);
  // XOR with zero would change nothing, so the key's own low byte steps in: key 0x1F0 with length
  // 16 sums to 0x200, whose low byte is 0, and gives 0xF0.
  return k != 0 ? k : static_cast<uint8_t>(static_cast<uint32_t>(key) & 0xFF);
}

void ScrambleInPlace(std::vector<uint8_t>& data, int32_t key) {
  uint8_t k = ScrambleKeyByte(key, data.size());
  size_t n = std::min(data.size(), kScrambledPrefix);
  for (size_t i = 0; i < n; ++i) data[i] ^= k;
}

std::vector<uint8_t> Scramble(const std::vector<uint8_t>& source, int32_t key) {
  std::vector<uint8_t> out = source;
  ScrambleInPlace(out, key);
  return out;
}

}  // namespace plat::res
