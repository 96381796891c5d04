#include "platform/res/Scramble.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/res/ResourceSource.h"

namespace Lark::test {
namespace {

using plat::res::Bytes;

// The key byte is the low byte of key + length, or of the key alone when that byte is zero.
TEST(ScrambleTest, KeyByteAndPrefix) {
  struct Case {
    int32_t key;
    size_t length;
    uint8_t expected;
  };
  const Case cases[] = {
      {0x1234, 10, 0x3E},   // 0x34 + 10
      {0x12F0, 16, 0xF0},   // 0xF0 + 0x10 wraps to 0x00: falls back to the key's low byte
      {0x1200, 256, 0x00},  // both zero: no scrambling at all
      {-1, 1, 0xFF},        // 0xFFFFFFFF + 1 wraps to 0: the key's low byte
      {0, 1000, 0xE8},      // 1000 = 0x3E8
  };
  for (const auto& c : cases) {
    EXPECT_EQ(plat::res::ScrambleKeyByte(c.key, c.length), c.expected) << c.key << "/" << c.length;
  }

  for (size_t len : {size_t{0}, size_t{10}, size_t{49}, size_t{50}, size_t{1000}}) {
    Bytes in(len);
    for (size_t i = 0; i < len; ++i) in[i] = static_cast<uint8_t>(i * 7);
    const Bytes copy = in;
    Bytes out = plat::res::Scramble(in, 0x5A5A);
    EXPECT_EQ(in, copy) << "the input is not modified";
    uint8_t k = plat::res::ScrambleKeyByte(0x5A5A, len);
    for (size_t i = 0; i < len; ++i) {
      uint8_t want = i < 49 ? static_cast<uint8_t>(in[i] ^ k) : in[i];
      ASSERT_EQ(out[i], want) << "length " << len << " byte " << i;
    }
    EXPECT_EQ(plat::res::Scramble(out, 0x5A5A), in) << "twice gives the input back";
  }
}

}  // namespace
}  // namespace Lark::test
