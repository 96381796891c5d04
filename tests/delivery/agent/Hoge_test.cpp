/*
 * Scrambles ten zero bytes under a set key and scrambles them back; the key is static, so it is
 * zeroed afterwards.
 */
#include "delivery/agent/Hoge.h"

#include <gtest/gtest.h>

#include <vector>

namespace Lark::test {
namespace {

namespace agent = halcyon::AssetBundleAgent;

TEST(HogeTest, UsesTheLibraryKey) {
  agent::Hoge::HogeInt = 0x1234;
  std::vector<uint8_t> ten(10, 0);
  auto out = agent::Hoge::DeHoge(ten);
  for (auto b : out) EXPECT_EQ(b, 0x3E);
  EXPECT_EQ(agent::Hoge::DeHoge(out), ten);
  agent::Hoge::HogeInt = 0;
}

}  // namespace
}  // namespace Lark::test
