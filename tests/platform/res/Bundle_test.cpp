/*
 * Builds bundles in memory with the writer and opens them again to check what comes back. Assets
 * are found by name and type together, and a bundle may also carry a manifest that says which
 * bundles depend on which. Damaged or malformed input has to come back as an error from opening or
 * parsing, before anything is read from it.
 */
#include "platform/res/Bundle.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/res/Scramble.h"
#include "support/TempDir.h"

namespace Lark::test {
namespace {

using plat::res::AssetType;
using plat::res::Bundle;
using plat::res::BundleManifest;
using plat::res::BundleWriter;
using plat::res::Bytes;

Bytes B(std::string_view s) {
  return Bytes(s.begin(), s.end());
}

// Holds the two cases that are easy to lose: one name used by two types, and an asset with no
// bytes, which must read back as empty and not as missing.
Bytes SampleBundle() {
  BundleWriter w;
  EXPECT_TRUE(w.Add("btn_ok", AssetType::Image, B("PNGDATA")).ok());
  EXPECT_TRUE(w.Add("btn_ok", AssetType::Template, B("{}")).ok());
  EXPECT_TRUE(w.Add("story", AssetType::Text, B("a\tb\n")).ok());
  EXPECT_TRUE(w.Add("empty", AssetType::Bytes, {}).ok());
  return w.Finish();
}

TEST(BundleTest, AssetsByNameAndType) {
  auto b = Bundle::FromMemory(SampleBundle());
  ASSERT_TRUE(b.ok()) << b.error();
  auto& bundle = **b;
  EXPECT_EQ(*bundle.Read("btn_ok", AssetType::Image), B("PNGDATA"));
  EXPECT_EQ(*bundle.Read("btn_ok", AssetType::Template), B("{}"));
  EXPECT_EQ(*bundle.Read("story"), B("a\tb\n"));
  EXPECT_EQ(*bundle.Read("empty"), Bytes{});
  // A name that exists under another type counts as missing, and names are case-sensitive, as the
  // next line shows.
  EXPECT_FALSE(bundle.Read("story", AssetType::Image));
  EXPECT_FALSE(bundle.Read("Story"));
  EXPECT_EQ(bundle.ReadAll(AssetType::Image).size(), 1u);
  EXPECT_EQ(bundle.ReadAll(AssetType::Any).size(), 4u);
  EXPECT_FALSE(bundle.Manifest());
}

TEST(BundleTest, WriterRefusesDuplicates) {
  BundleWriter w;
  ASSERT_TRUE(w.Add("a", AssetType::Image, B("1")).ok());
  EXPECT_FALSE(w.Add("a", AssetType::Image, B("2")).ok());
  // An empty name is refused as well, even though nothing else uses it.
  EXPECT_FALSE(w.Add("", AssetType::Image, B("2")).ok());
}

TEST(BundleTest, FromFileMatchesFromMemory) {
  Lark::test::TempDir dir;
  Bytes data = SampleBundle();
  // The stream is a temporary and closes at the end of this statement, so the file is complete
  // before it is opened.
  std::ofstream(dir / "b", std::ios::binary)
      .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  auto b = Bundle::FromFile(dir / "b");
  ASSERT_TRUE(b.ok()) << b.error();
  EXPECT_EQ(*(*b)->Read("story"), B("a\tb\n"));
  EXPECT_FALSE(Bundle::FromFile(dir / "missing").ok());
}

// Damage anywhere is refused when the bundle opens, never by a crash or wrong bytes later.
TEST(BundleTest, DamagedBundlesAreRefused) {
  const Bytes good = SampleBundle();
  struct Case {
    const char* name;
    Bytes data;
  };
  std::vector<Case> cases = {
      {"empty", {}},
      {"header only", Bytes(good.begin(), good.begin() + 16)},
      {"truncated by one", Bytes(good.begin(), good.end() - 1)},
      {"truncated in the table", Bytes(good.begin(), good.begin() + 30)},
      {"not a bundle", B("{\"json\": true}")},
  };
  Bytes flipped = good;
  // Flips a single bit near the end, which leaves the length and the header as they were, so only
  // a check of the contents can notice it.
  flipped[flipped.size() - 3] ^= 0x40;
  cases.push_back({"a flipped data byte", flipped});
  Bytes version = good;
  version[4] = 9;
  cases.push_back({"unknown version", version});
  cases.push_back({"scrambled with another key", plat::res::Scramble(good, 77)});
  for (const auto& c : cases) {
    auto b = Bundle::FromMemory(c.data);
    EXPECT_FALSE(b.ok()) << c.name;
    // The guard keeps error() from being called on a bundle that opened after all.
    if (!b.ok()) {
      EXPECT_FALSE(b.error().empty());
    }
  }
}

TEST(BundleTest, ManifestRoundTripAndDependencyOrder) {
  BundleManifest m;
  // Both images need the same base, so the walk from the top bundle reaches it twice: it goes top,
  // a, base, and then b, whose base is already listed.
  m.Add("prefabs/ui/top__ktd", {"images/a__ktd", "images/b__ktd"});
  m.Add("images/a__ktd", {"images/base__ktd"});
  m.Add("images/b__ktd", {"images/base__ktd"});
  m.Add("images/base__ktd", {});
  BundleWriter w;
  w.SetManifest(m);
  auto b = Bundle::FromMemory(w.Finish());
  ASSERT_TRUE(b.ok()) << b.error();
  auto read = (*b)->Manifest();
  ASSERT_TRUE(read);
  EXPECT_EQ(read->AllBundles().size(), 4u);
  auto deps = read->AllDependencies("prefabs/ui/top__ktd");
  // Each dependency once, and every one after what it needs itself.
  EXPECT_EQ(deps, (std::vector<std::string>{"images/base__ktd", "images/a__ktd", "images/b__ktd"}));
  // The manifest is not an ordinary asset.
  EXPECT_FALSE((*b)->Read(Bundle::kManifestAssetName));
}

TEST(BundleTest, DependencyCycleEnds) {
  BundleManifest m;
  m.Add("a", {"b"});
  m.Add("b", {"a"});
  // The walk goes from a to b and back to a, where it must stop; the starting bundle is not listed
  // as its own dependency.
  EXPECT_EQ(m.AllDependencies("a"), std::vector<std::string>{"b"});
}

TEST(BundleTest, MalformedManifestIsRefused) {
  // In turn: a list at the top level, a list in place of the bundle map, a dependency given as a
  // bare string, a number among the dependencies, and text that is not JSON.
  for (const char* text : {"[]", "{\"bundles\": []}", "{\"bundles\": {\"a\": \"b\"}}",
                           "{\"bundles\": {\"a\": [1]}}", "not json"}) {
    EXPECT_FALSE(BundleManifest::Parse(B(text)).ok()) << text;
  }
}

}  // namespace
}  // namespace Lark::test
