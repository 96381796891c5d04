/*
 * Writes small source trees, runs PackBundles on them and opens the result again, to see which
 * assets were packed and which dependencies the manifest records. The fixture uses "hand" as the
 * source folder and "gen" as the fallback. Files have to be written before Pack is called, and
 * Manifest and Asset then read what it left in "out". The last test packs nothing itself and
 * inspects the package left in the build folder.
 */
#include "tools/pack/BundlePacker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "delivery/AssetBundleDefine.h"
#include "lark/BuildSettings.h"
#include "platform/res/Bundle.h"
#include "platform/res/ResourceSource.h"
#include "platform/res/Scramble.h"
#include "support/TempDir.h"

namespace Lark::test {
namespace {

namespace fs = std::filesystem;
using plat::res::AssetType;
using plat::res::Bundle;

// An output stream does not create folders, so the parents are made first. Binary mode keeps the
// bytes exactly as given on every platform.
void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// Bundles lie on disk scrambled, and running Scramble again with the same key restores them, so
// this key must match the one Pack sets. A missing file and a bundle that does not parse both give
// null.
std::shared_ptr<Bundle> Open(const fs::path& file) {
  auto bytes = plat::res::ReadFile(file.string());
  if (!bytes) return nullptr;
  auto b = Bundle::FromMemory(plat::res::Scramble(*bytes, Lark::build::kAbCryptKey));
  return b ? *b : nullptr;
}

std::string Bn(const std::string& path) {
  return Lark::AssetBundleDefine::BundleNameOf(path);
}

bool Has(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

class BundlePackerTest : public ::testing::Test {
 protected:
  // With an empty list everything in both folders is packed; otherwise only the listed paths and
  // whatever they lead to.
  plat::Result<Lark::pack::PackReport> Pack(std::vector<std::string> only = {}) {
    Lark::pack::PackOptions o;
    o.sources = {(Dir() / "hand").string()};
    o.fallbacks = {(Dir() / "gen").string()};
    o.out = (Dir() / "out").string();
    o.only = std::move(only);
    o.manifest_name = "LocalMap";
    o.key = Lark::build::kAbCryptKey;
    return Lark::pack::PackBundles(o);
  }
  // The manifest is itself stored as a bundle, under the name given in manifest_name, so it is
  // opened the same way as the others.
  std::optional<plat::res::BundleManifest> Manifest() {
    auto m = Open(Dir() / "out/LocalMap");
    return m ? m->Manifest() : std::nullopt;
  }
  // The bundle's file name comes from the path and the asset's name from the bundle name. The type
  // must be the one the asset was packed as. A missing bundle and a missing asset both give
  // nullopt, so comparing with the expected text fails in either case.
  std::optional<std::string> Asset(const std::string& path, AssetType type) {
    auto b = Open(Dir() / "out" / Bn(path));
    if (!b) return std::nullopt;
    auto bytes = b->Read(Lark::AssetBundleDefine::AssetNameOf(Bn(path)), type);
    return bytes ? std::optional<std::string>(std::string(bytes->begin(), bytes->end()))
                 : std::nullopt;
  }
  fs::path Dir() const { return dir_.Path(); }
  Lark::test::TempDir dir_;
};

// The hand-made folder wins where both have a path, whatever the file's extension; the generated
// folder fills the rest, without the leftovers of an interrupted generator.
TEST_F(BundlePackerTest, GeneratedFolderFillsOnlyWhatTheHandMadeOneLacks) {
  Write(Dir() / "hand/Images/Common/btn_ok.png", "hand ok");
  Write(Dir() / "gen/Images/Common/btn_ok.png", "generated ok");
  Write(Dir() / "hand/larkStory/Sound/SE/tap.txt", "hand tap");
  Write(Dir() / "gen/larkStory/Sound/SE/tap.wav", "generated tap");
  Write(Dir() / "gen/Images/Common/icon_star.png", "generated star");
  Write(Dir() / "gen/larkStory/Sound/SE/half.wav.tmp", "cut off");
  auto r = Pack();
  ASSERT_TRUE(r) << r.error();
  // Six files go in: two generated ones lose to their hand-made counterparts and the .tmp file is
  // skipped, which leaves btn_ok, tap and icon_star.
  EXPECT_EQ(r->bundles, 3);
  EXPECT_EQ(Asset("Images/Common/btn_ok", AssetType::Image), "hand ok");
  // Asking for Text also shows which file won, since the hand-made tap is a .txt and the generated
  // one a .wav.
  EXPECT_EQ(Asset("larkStory/Sound/SE/tap", AssetType::Text), "hand tap");
  EXPECT_EQ(Asset("Images/Common/icon_star", AssetType::Image), "generated star");
  // Dropping just the last extension of half.wav.tmp leaves half.wav, the name a packed leftover
  // would have had.
  EXPECT_FALSE(fs::exists(Dir() / "out" / Bn("larkStory/Sound/SE/half.wav")));
}

// A listed view template brings the character template it names, that one its skeleton, and
// the skeleton every picture of its folder; nothing else comes along.
TEST_F(BundlePackerTest, ListedTemplateBringsItsCharacterAndSkeletonFolder) {
  const std::string chara = "larkStory/Texture/Character/";
  Write(Dir() / "hand/Prefabs/UI/topChara.json",
        R"({"children": [{"template": ")" + chara + R"(1_ren_1"}]})");
  Write(Dir() / "gen" / (chara + "1_ren_1.json"),
        R"({"components": [{"type": "SkeletonGraphic", "skeleton": ")" + chara +
            R"(chara01/chara01"}]})");
  Write(Dir() / "gen" / (chara + "chara01/chara01.json"),
        R"({"images": ")" + chara + R"(chara01/", "bones": []})");
  Write(Dir() / "gen" / (chara + "chara01/head.png"), "head");
  Write(Dir() / "gen" / (chara + "chara01/eye_open.png"), "eye");
  Write(Dir() / "gen" / (chara + "chara02/head.png"), "other head");
  Write(Dir() / "gen/Images/Common/btn_ok.png", "unlisted");
  auto r = Pack({"Prefabs/UI/topChara"});
  ASSERT_TRUE(r) << r.error();
  // The five are topChara, 1_ren_1, the chara01 skeleton and its two pictures, head and eye_open.
  EXPECT_EQ(r->bundles, 5);
  auto m = Manifest();
  ASSERT_TRUE(m);
  // Direct dependencies go one step only, so the view lists the character template but not the
  // skeleton behind it.
  EXPECT_EQ(m->DirectDependencies(Bn("Prefabs/UI/topChara")),
            std::vector<std::string>{Bn(chara + "1_ren_1")});
  EXPECT_EQ(m->DirectDependencies(Bn(chara + "1_ren_1")),
            std::vector<std::string>{Bn(chara + "chara01/chara01")});
  // The pictures come from a folder and not from a written list, so their number and presence are
  // checked but not their order.
  auto images = m->DirectDependencies(Bn(chara + "chara01/chara01"));
  EXPECT_EQ(images.size(), 2u);
  EXPECT_TRUE(Has(images, Bn(chara + "chara01/head")));
  EXPECT_TRUE(Has(images, Bn(chara + "chara01/eye_open")));
  EXPECT_FALSE(m->Contains(Bn(chara + "chara02/head")));
  EXPECT_FALSE(m->Contains(Bn("Images/Common/btn_ok")));
  // The character template is a view template, the skeleton a text asset.
  EXPECT_TRUE(Asset(chara + "1_ren_1", AssetType::Template));
  EXPECT_TRUE(Asset(chara + "chara01/chara01", AssetType::Text));
}

TEST_F(BundlePackerTest, BrokenTemplateOrMissingListedPathFails) {
  Write(Dir() / "gen/Images/Common/btn_ok.png", "ok");
  // The source folder exists but is empty, so an absent folder cannot be the reason for the
  // failure.
  fs::create_directories(Dir() / "hand");
  auto missing = Pack({"Images/Common/btn_cancel"});
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().find("Images/Common/btn_cancel"), std::string::npos);
  Write(Dir() / "hand/Prefabs/UI/Broken.json", "{\"children\": [");
  // Without a list the broken template is picked up too. The error has to name the file, or an
  // author could not tell which template to mend.
  auto broken = Pack();
  ASSERT_FALSE(broken);
  EXPECT_NE(broken.error().find("Broken.json"), std::string::npos);
}

// The package the build made: the title screen's views and every path that is always served
// from the built-in set, each with everything it depends on.
TEST(BuiltInSetTest, HoldsTheAlwaysBuiltInPathsWithTheirDependencies) {
  const fs::path root = fs::path(LARK_TEST_BINARY_DIR) / "package/AssetBundles/Android";
  auto map = Open(root / "LocalMap");
  ASSERT_TRUE(map) << "the build packs the built-in set";
  auto m = map->Manifest();
  ASSERT_TRUE(m);
  const std::string c = "larkStory/Texture/Character/";
  struct Case {
    std::string path;
    std::string skeleton;  // what a character template must bring along
  };
  const Case cases[] = {
      {"Prefabs/UI/Logo", ""},
      {"Prefabs/UI/topChara", ""},
      {"Images/Launch/logo", ""},
      {"larkStory/Sound/BGM/story_01", ""},
      {"larkStory/Texture/BG/bg_story_01", ""},
      {c + "1_ren_1", "chara01"},
      {c + "1_ren_2", "chara01"},
      {c + "2_sho_1", "chara02"},
      {c + "2_sho_2", "chara02"},
      {c + "3_tai_1", "chara03"},
      {c + "3_tai_2", "chara03"},
      {c + "4_yuu_1", "chara04"},
      {c + "4_yuu_2", "chara04"},
      {c + "5_mei_1", "chara05"},
      {c + "5_mei_2", "chara05"},
      {c + "6_aki_1", "chara06"},
      {c + "6_aki_2", "chara06"},
      {c + "7_hana", "charaSub_01"},
      {c + "8_goro", "charaSub_02"},
  };
  for (const auto& k : cases) {
    ASSERT_TRUE(m->Contains(Bn(k.path))) << k.path;
    // This follows the chain to its end, unlike DirectDependencies: a character template reaches
    // its skeleton in one step and the pictures in two.
    auto all = m->AllDependencies(Bn(k.path));
    // Being named in the manifest is not enough; each dependency must also exist as a file beside
    // it.
    for (const auto& d : all) EXPECT_TRUE(fs::exists(root / d)) << k.path << " needs " << d;
    if (k.skeleton.empty()) continue;
    // The skeleton has the same name as its folder, so "chara01" becomes chara01/chara01 below the
    // character folder.
    EXPECT_TRUE(Has(all, Bn(c + k.skeleton + "/" + k.skeleton))) << k.path;
    EXPECT_TRUE(Has(all, Bn(c + k.skeleton + "/head"))) << k.path;
  }
  EXPECT_TRUE(Has(m->AllDependencies(Bn("Prefabs/UI/Logo")), Bn("Images/Launch/logo")));
  auto ren = Open(root / Bn(c + "1_ren_1"));
  ASSERT_TRUE(ren);
  EXPECT_TRUE(ren->Contains("1_ren_1", AssetType::Template));
}

}  // namespace
}  // namespace Lark::test
