/*
 * Checks that ParseServerTimeData turns a JSON answer into seconds and a maintenance flag, or
 * fails. Helpers encrypt and Base64-encode the time with the key and IV the parser also gets. The
 * table then spoils one part per case.
 */
#include "data/master/ServerTimeData.h"

#include <gtest/gtest.h>

#include <string>

namespace Lark::test {
namespace {

// 64 hex digits make 32 bytes, an AES-256 key; the IV's 32 digits make one 16-byte block.
const char* kKey = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";
const char* kIv = "f0e0d0c0b0a090807060504030201000";

std::string Sealed(const std::string& plain) {
  auto c = AesCbcEncrypt(plain, *HexBytes(kKey), *HexBytes(kIv));
  return Base64Encode(*c);
}

// `mn` goes in unquoted, so a caller wanting JSON text must bring its own quotes.
std::string Answer(const std::string& st, const std::string& mn = "false") {
  return "{\"st\":\"" + st + "\",\"mn\":" + mn + "}";
}

TEST(ServerTimeData, DecryptsTimeAndMaintenance) {
  auto r = ParseServerTimeData(Answer(Sealed("1714000000"), "true"), kKey, kIv);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->seconds, 1714000000);
  EXPECT_TRUE(r->maintenance);

  // The fraction is dropped, not rounded, and a numeric 0 counts as false.
  r = ParseServerTimeData(Answer(Sealed("1714000000.75"), "0"), kKey, kIv);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->seconds, 1714000000);
  EXPECT_FALSE(r->maintenance);
}

struct BadCase {
  const char* what;
  std::string body;
};
class ServerTimeBadTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(ServerTimeBadTest, IsAFailureNeverAnOffset) {
  auto r = ParseServerTimeData(GetParam().body, kKey, kIv);
  EXPECT_FALSE(r) << GetParam().what << " gave " << (r ? r->seconds : 0);
}

// The "wrong key" text decodes to 16 bytes, a whole AES block, so neither Base64 nor length
// rejects it.
INSTANTIATE_TEST_SUITE_P(
    Table, ServerTimeBadTest,
    ::testing::Values(
        BadCase{"not JSON", "<html>"}, BadCase{"empty", ""}, BadCase{"no st", "{\"mn\":false}"},
        BadCase{"st not text", "{\"st\":12,\"mn\":false}"}, BadCase{"st not Base64", Answer("***")},
        BadCase{"wrong key", Answer("AAAAAAAAAAAAAAAAAAAAAA==")},
        BadCase{"zero", Answer(Sealed("0"))}, BadCase{"negative", Answer(Sealed("-30"))},
        BadCase{"not a number", Answer(Sealed("soon"))},
        BadCase{"trailing text", Answer(Sealed("1714000000abc"))},
        BadCase{"mn nonsense", Answer(Sealed("1714000000"), "\"maybe\"")}));

TEST(ServerTimeData, Base64RoundTrips) {
  // Lengths 0 to 4 cover every padding; empty must decode to an empty value, not a failure.
  for (std::string s : {"", "a", "ab", "abc", "abcd", "\x01\xff\x80"}) {
    std::vector<uint8_t> b(s.begin(), s.end());
    auto d = Base64Decode(Base64Encode(b));
    ASSERT_TRUE(d);
    EXPECT_EQ(*d, b);
  }
}

}  // namespace
}  // namespace Lark::test
