/*
 * Tests the archive helpers below the parser: the XOR scramble on UTF-16 units and the reading of
 * a zip's first entry, with malformed text, broken zips and oversized entries refused.
 */
#include "data/master/MasterArchive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Lark::test {
namespace {

TEST(MasterArchive, ScrambleIsItsOwnInverseForEveryKey) {
  const std::string text = "{\"gameMaster\":{\"word\":\"お知らせ 🐦 ok\"}}";
  // The key changes only the low byte of a unit, so the bird's surrogate pair stays a valid pair:
  // 0xD83D with key 0xFF becomes 0xD8C2, still a high surrogate.
  for (int key : {0, 1, 0x5A, 0x7F, 0x80, 0xA5, 0xFF}) {
    auto s = master::ScrambleUtf16(text, static_cast<uint8_t>(key));
    ASSERT_TRUE(s) << s.error();
    // Key 0 leaves the text as it is.
    if (key) {
      EXPECT_NE(*s, text);
    }
    auto back = master::ScrambleUtf16(*s, static_cast<uint8_t>(key));
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(*back, text) << "key " << key;
  }
}

TEST(MasterArchive, ScrambleWorksOnUtf16CodeUnits) {
  // "あ" is U+3042; its UTF-16 unit XOR 0x5A is U+3018, not a byte-wise XOR of its UTF-8.
  auto s = master::ScrambleUtf16("\xE3\x81\x82", 0x5A);
  ASSERT_TRUE(s);
  EXPECT_EQ(*s, "\xE3\x80\x98");
}

TEST(MasterArchive, RefusesTextThatIsNotUtf8) {
  EXPECT_FALSE(master::ScrambleUtf16("ab\xFF", 0x5A));
  EXPECT_FALSE(master::ScrambleUtf16("\xE3\x81", 0x5A));
  EXPECT_FALSE(master::ScrambleUtf16("\xED\xA0\x80", 0x5A));  // an encoded surrogate
}

TEST(MasterArchive, UnzipsTheFirstEntry) {
  auto zip = master::ZipOneEntry("game.json", "hello master");
  ASSERT_TRUE(zip) << zip.error();
  auto entry = master::FirstEntry(*zip);
  ASSERT_TRUE(entry) << entry.error();
  EXPECT_EQ(*entry, "hello master");
}

TEST(MasterArchive, BadArchivesAreErrors) {
  EXPECT_FALSE(master::FirstEntry({}));
  EXPECT_FALSE(master::FirstEntry({'n', 'o', 't', ' ', 'z', 'i', 'p'}));
  auto zip = master::ZipOneEntry("game.json", std::string(4096, 'x'));
  ASSERT_TRUE(zip);
  auto truncated = *zip;
  // Cutting the end off removes the zip's central directory, which is stored last.
  truncated.resize(truncated.size() / 2);
  EXPECT_FALSE(master::FirstEntry(truncated));
  // An entry over the cap is refused, whatever the header says.
  EXPECT_FALSE(master::FirstEntry(*zip, 1000));
  // The limit is inclusive: an entry of exactly 4096 bytes passes.
  EXPECT_TRUE(master::FirstEntry(*zip, 4096));
}

}  // namespace
}  // namespace Lark::test
