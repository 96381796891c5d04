#include "platform/res/ImageSize.h"

#include <algorithm>
#include <cstdint>

namespace plat::res {

namespace {
uint32_t Be32(const Bytes& b, size_t at) {
  return (uint32_t{b[at]} << 24) | (uint32_t{b[at + 1]} << 16) | (uint32_t{b[at + 2]} << 8) |
         uint32_t{b[at + 3]};
}
uint16_t Be16(const Bytes& b, size_t at) {
  return static_cast<uint16_t>((b[at] << 8) | b[at + 1]);
}

std::optional<PixelSize> Checked(uint32_t w, uint32_t h) {
  // Beyond what any picture of ours can be: a damaged header, not a size.
  if (w == 0 || h == 0 || w > 1u << 15 || h > 1u << 15) return std::nullopt;
  return PixelSize{static_cast<int>(w), static_cast<int>(h)};
}

std::optional<PixelSize> Png(const Bytes& b) {
  // Signature, then the IHDR chunk: length, type, width, height.
  if (b.size() < 24 || b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R')
    return std::nullopt;
  return Checked(Be32(b, 16), Be32(b, 20));
}

std::optional<PixelSize> Jpeg(const Bytes& b) {
  size_t i = 2;
  while (i + 4 <= b.size()) {
    if (b[i] != 0xFF) return std::nullopt;
    const uint8_t marker = b[i + 1];
    if (marker == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
      i += 2;
      continue;
    }
    const size_t length = Be16(b, i + 2);
    if (length < 2) return std::nullopt;
    // Start of a frame (any kind but the huffman/arithmetic tables and the colour marker).
    const bool frame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (i + 9 > b.size()) return std::nullopt;
      return Checked(Be16(b, i + 7), Be16(b, i + 5));
    }
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // end, or data before a frame
    i += 2 + length;
  }
  return std::nullopt;
}
}  // namespace

std::optional<PixelSize> ImageSize(const Bytes& b) {
  static constexpr uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (b.size() >= 8 && std::equal(kPng, kPng + 8, b.begin())) return Png(b);
  if (b.size() >= 4 && b[0] == 0xFF && b[1] == 0xD8) return Jpeg(b);
  return std::nullopt;
}

}  // namespace plat::res
