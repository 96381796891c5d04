// The advert script that `lark --ads FILE` reads: slot and outcome per line, and a clear error
// for anything else.
#include "platform/ads/ScriptedBackend.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/ads/Networks.h"
#include "platform/core/Engine.h"
#include "support/TempDir.h"

namespace Lark::test {
namespace {

using plat::ads::Format;
using plat::ads::Network;
using plat::ads::Outcome;

TEST(ScriptedBackend, ReadsAScriptOrSaysWhatIsWrongWithIt) {
  struct Case {
    const char* text;
    const char* error;  // part of the message; null when it reads
  };
  const Case cases[] = {
      {"# a comment\n\nfirst.video no-fill  # trailing\nsecond.interstitial fail-on-show\n",
       nullptr},
      {"first.video\n", ":1: expected a slot and an outcome"},
      {"first.video no-fill extra\n", ":1: expected a slot and an outcome"},
      {"\nthird.video fill\n", ":2: unknown slot 'third.video'"},
      {"first.banner sometimes\n", "unknown outcome 'sometimes'"},
  };
  TempDir dir;
  for (const auto& c : cases) {
    const std::string path = dir / "ads.txt";
    std::ofstream(path) << c.text;
    auto backend = plat::ads::ScriptedBackend::FromFile(path);
    if (!c.error) {
      ASSERT_TRUE(backend) << backend.error();
      EXPECT_EQ((*backend)->Get(Network::First, Format::RewardedVideo), Outcome::NoFill);
      EXPECT_EQ((*backend)->Get(Network::Second, Format::Interstitial), Outcome::FailOnShow);
      EXPECT_EQ((*backend)->Get(Network::First, Format::Banner), Outcome::Fill);
      continue;
    }
    ASSERT_FALSE(backend) << c.text;
    EXPECT_NE(backend.error().find(c.error), std::string::npos) << backend.error();
  }
}

TEST(ScriptedBackend, AnAdvertsModeIsPlaceholderNoneOrAReadableFile) {
  plat::Engine engine;
  EXPECT_TRUE(plat::ads::BackendFor(engine, "placeholder"));
  EXPECT_TRUE(plat::ads::BackendFor(engine, "none"));
  auto missing = plat::ads::BackendFor(engine, "/nonexistent/ads.txt");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().find("/nonexistent/ads.txt"), std::string::npos);
}

}  // namespace
}  // namespace Lark::test
