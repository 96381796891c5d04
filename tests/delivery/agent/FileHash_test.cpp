/*
 * Checks how a manifest entry of the form "hash,size" is read, in two degrees of strictness.
 * Constructing a FileHash tolerates bad text, logging an error and leaving defaults, while
 * IsWellFormed just answers yes or no.
 */
#include "delivery/agent/FileHash.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace Lark::test {
namespace {

namespace agent = halcyon::AssetBundleAgent;

TEST(FileHashTest, ManifestValues) {
  struct Case {
    const char* value;
    const char* hash;
    int32_t size;
    const char* logged;
  };
  // The rows separate two failures: a wrong number of fields loses both values, while a bad size
  // loses only the size.
  const Case cases[] = {
      {"abc123,2048", "abc123", 2048, nullptr},
      {"abc123", "", 0, "failed to parse hash:file hash"},
      {"a,b,c", "", 0, "failed to parse hash:file hash"},
      {"abc123,12kb", "abc123", 0, "failed to parse size:file hash"},
      {"abc123,", "abc123", 0, "failed to parse size:file hash"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> errors;
    auto old = plat::log::SetSink([&](plat::log::Level l, std::string_view m) {
      if (l == plat::log::Level::Error) errors.emplace_back(m);
    });
    // Parsing happens in the constructor, so the capturing sink must already be installed here.
    agent::FileHash h{std::string_view(c.value)};
    plat::log::SetSink(old);
    EXPECT_EQ(h.Hash, c.hash) << c.value;
    EXPECT_EQ(h.Size, c.size) << c.value;
    if (c.logged) {
      EXPECT_EQ(errors, std::vector<std::string>{c.logged}) << c.value;
    } else {
      EXPECT_TRUE(errors.empty()) << c.value;
    }
  }
  EXPECT_EQ(agent::FileHash("ff", 12).ToString(), "ff,12");
}

TEST(FileHashTest, WellFormedIsStrict) {
  const std::string h(32, 'a');
  EXPECT_TRUE(agent::FileHash::IsWellFormed(h + ",0"));
  EXPECT_TRUE(agent::FileHash::IsWellFormed(h + ",204800"));
  // The constructor accepts "abc123" as a hash, but here 32 hex characters and a plain unsigned
  // size are required.
  for (const std::string& bad :
       std::vector<std::string>{h + ",-1", h + ",+1", h + ",", h, "abc,1", h + ",1,2",
                                std::string(32, 'G') + ",1", h + ",99999999999"}) {
    EXPECT_FALSE(agent::FileHash::IsWellFormed(bad)) << bad;
  }
}

}  // namespace
}  // namespace Lark::test
