#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/SingletonRegistry.h"
#include "delivery/AssetBundleDefine.h"
#include "delivery/AssetBundleResources.h"
#include "delivery/AssetBundleResourcesBuiltIn.h"
#include "delivery/AssetBundleUtil.h"
#include "delivery/DeliveryHost.h"
#include "delivery/HogeUtil.h"
#include "delivery/KTResourceCommon.h"
#include "delivery/agent/Define.h"
#include "delivery/agent/RuntimeUtil.h"
#include "lark/BuildSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/RoutineRunner.h"
#include "platform/os/AtomicFile.h"
#include "platform/res/ResourceSource.h"
#include "platform/ui/Node.h"
#include "support/LoopbackServer.h"
#include "support/TempDir.h"
#include "tools/pack/BundlePacker.h"

namespace Lark::test {
namespace {

namespace fs = std::filesystem;
using Lark::AssetLoadType;
using Lark::KTResourceCommon;
using plat::res::AssetType;

void Write(const std::string& file, const std::string& text) {
  fs::create_directories(fs::path(file).parent_path());
  std::ofstream(file, std::ios::binary) << text;
}
std::string Str(const std::optional<plat::res::Bytes>& b) {
  return b ? std::string(b->begin(), b->end()) : "<none>";
}

// A package with a built-in set, a downloaded set in storage and built-in resources beside.
class BundleResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Lark::SingletonRegistry::Reset();
    Lark::AssetBundleDefine::Configure(dir_ / "data", dir_ / "package");
    const std::string src = dir_ / "src";
    Write(src + "/larkStory/Texture/Character/1_ren_1.txt", "builtin ren");
    Write(src + "/Prefabs/UI/Logo.json", R"({"image": "Images/Launch/logo"})");
    Write(src + "/Images/Launch/logo.txt", "builtin logo");
    Write(src + "/larkStory/Texture/BG/bg_story_01.png", "builtin bg");
    Write(
        src + "/Prefabs/UI/Badge.json",
        R"({"name": "Badge", "components": [{"type": "Image", "sprite": "Images/Launch/badge"}]})");
    Write(src + "/Images/Launch/badge.txt", "builtin badge");
    Pack({src}, dir_ / "package/AssetBundles/Android", "LocalMap", "LocalKTMap");

    const std::string dl = dir_ / "dlsrc";
    Write(dl + "/Prefabs/UI/Popup/Info.json", R"({"a": ["Images/Common/btn_ok"]})");
    Write(dl + "/Images/Common/btn_ok.txt", "downloaded ok");
    Write(dl + "/larkStory/Texture/BG/bg_story_02.png", "downloaded bg2");
    Write(dl + "/larkStory/Texture/Character/1_ren_1.txt", "downloaded ren");
    Pack({dl}, Lark::AssetBundleDefine::StorageRootPath(), "Map", "KTMap");

    Write(dir_ / "res/Images/Common/btn_ok.png", "resource ok png");
    Write(dir_ / "res/Images/Common/only_here.txt", "resource only");
    Write(dir_ / "res/Prefabs/UI/Badge.json", R"({"name": "FolderBadge"})");
    Write(dir_ / "res/Images/Launch/badge.txt", "resource badge");
    KTResourceCommon::SetBuiltinSource(std::make_shared<plat::res::FolderSource>(dir_ / "res"));
    Lark::DeliveryHost::I().IsAssetBundleMode = [this] { return bundle_mode_; };
  }
  void TearDown() override {
    Lark::SingletonRegistry::Reset();
    plat::res::SetLoader(nullptr);
  }

  void Pack(std::vector<std::string> src, const std::string& out, const char* map,
            const char* md5) {
    Lark::pack::PackOptions o;
    o.sources = std::move(src);
    o.out = out;
    o.manifest_name = map;
    o.md5_name = md5;
    o.key = Lark::build::kAbCryptKey;
    auto r = Lark::pack::PackBundles(o);
    ASSERT_TRUE(r.ok()) << r.error();
  }
  void InitBuiltIn() {
    plat::RoutineRunner runner;
    bool failed = false;
    runner.Start(Lark::AssetBundleResourcesBuiltIn::I().Initialize([&] { failed = true; }));
    ASSERT_TRUE(Lark::test::PumpUntil([&] { return runner.Count() == 0; }));
    ASSERT_FALSE(failed);
  }

  Lark::test::TempDir dir_;
  plat::Engine engine_;
  bool bundle_mode_ = true;
};

// The boot clears what killed writers left, and nothing else: a bundle the set lists whose name
// ends in ".tmp" and a cut-off download's received part stay.
TEST_F(BundleResourcesTest, TheBootKeepsListedBundlesAndReceivedParts) {
  const std::string root = Lark::AssetBundleDefine::StorageRootPath();
  const std::string parts = halcyon::AssetBundleAgent::Define::PartialFileRoot();
  Write(root + "texts/notes.tmp", "a bundle");
  Write(root + "KTMap", R"({"texts/notes.tmp": "0123456789abcdef0123456789abcdef,8"})");
  Write(parts + "0123.tmp", "left by a killed writer");
  Write(parts + "0123-abcd.resume", "received bytes");
  InitBuiltIn();
  EXPECT_TRUE(std::filesystem::exists(root + "texts/notes.tmp"));
  EXPECT_FALSE(std::filesystem::exists(parts + "0123.tmp"));
  EXPECT_TRUE(std::filesystem::exists(parts + "0123-abcd.resume"));
}

TEST_F(BundleResourcesTest, EachLoadTypeAndTheFallback) {
  InitBuiltIn();
  Lark::AssetBundleResources::I().Initialize();
  struct Case {
    const char* path;
    AssetType type;
    AssetLoadType load;
    const char* expected;
  };
  const Case cases[] = {
      // Forced paths go through the built-in loader whatever is asked; it reads the storage
      // copy, so a downloaded file of the same name takes the built-in one's place.
      {"larkStory/Texture/Character/1_ren_1", AssetType::Any, AssetLoadType::DL, "downloaded ren"},
      {"larkStory/Texture/BG/bg_story_01", AssetType::Image, AssetLoadType::DL, "builtin bg"},
      {"Images/Launch/logo", AssetType::Text, AssetLoadType::BuiltInEncrypt, "builtin logo"},
      {"Images/Common/btn_ok", AssetType::Text, AssetLoadType::DL, "downloaded ok"},
      // Mixed case maps to the same lower-case bundle.
      {"images/COMMON/Btn_Ok", AssetType::Text, AssetLoadType::DL, "downloaded ok"},
      // The bundle lacks an image of that name: the built-in resource of the path answers.
      {"Images/Common/btn_ok", AssetType::Image, AssetLoadType::DL, "resource ok png"},
      {"Images/Common/btn_ok", AssetType::Image, AssetLoadType::Builtin, "resource ok png"},
      {"Images/Common/only_here", AssetType::Text, AssetLoadType::DL, "resource only"},
      {"Images/Common/nowhere", AssetType::Any, AssetLoadType::DL, "<none>"},
      {"../data/___data/Map", AssetType::Any, AssetLoadType::DL, "<none>"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Str(KTResourceCommon::Load(c.path, c.type, c.load)), c.expected) << c.path;

  EXPECT_EQ(Str(KTResourceCommon::LoadStoryBg("bg_story_01", AssetLoadType::DL)), "builtin bg");
  EXPECT_EQ(Str(KTResourceCommon::LoadStoryBg("bg_story_02", AssetLoadType::Builtin)),
            "downloaded bg2");
  // The built-in bundle was copied into storage on first use.
  Lark::AssetBundleResourcesBuiltIn::WaitForStorageCopies();
  EXPECT_TRUE(fs::exists(Lark::AssetBundleDefine::StorageRootPath() + "images/launch/logo__ktd"));
}

TEST_F(BundleResourcesTest, ModeOffServesBuiltInResourcesOnly) {
  bundle_mode_ = false;
  Lark::AssetBundleResources::I().Initialize();
  EXPECT_FALSE(Lark::AssetBundleResources::I().Initialized);
  for (auto t : {AssetLoadType::DL, AssetLoadType::Builtin}) {
    EXPECT_EQ(Str(KTResourceCommon::Load("Images/Common/btn_ok", AssetType::Any, t)),
              "resource ok png");
  }
}

TEST_F(BundleResourcesTest, DependenciesAreLoadedFirst) {
  auto& dl = Lark::AssetBundleResources::I();
  dl.Initialize();
  ASSERT_TRUE(dl.Initialized);
  EXPECT_NE(Str(dl.Load("Prefabs/UI/Popup/Info", AssetType::Template)), "<none>");
  EXPECT_TRUE(dl.LoadedABCache->count("images/common/btn_ok__ktd"));
  dl.Unload("images/common/btn_ok__ktd");
  EXPECT_FALSE(dl.LoadedABCache->count("images/common/btn_ok__ktd"));
  dl.UnloadManifestBundle();
  EXPECT_FALSE(dl.Initialized);
  EXPECT_EQ(Str(dl.Load("Images/Common/btn_ok", AssetType::Text)), "<none>");
}

// A damaged or cut bundle in storage is refused and the path falls back; nothing crashes.
TEST_F(BundleResourcesTest, CorruptOrTruncatedBundleFailsCleanly) {
  const std::string file = Lark::AssetBundleDefine::StorageRootPath() + "images/common/btn_ok__ktd";
  auto good = *plat::res::ReadFile(file);
  for (int variant = 0; variant < 2; ++variant) {
    Lark::AssetBundleResources::Reset();
    auto bad = good;
    if (variant == 0)
      bad.resize(bad.size() / 2);
    else
      bad[bad.size() - 2] ^= 0x11;
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bad.data()), static_cast<std::streamsize>(bad.size()));
    auto& dl = Lark::AssetBundleResources::I();
    dl.Initialize();
    EXPECT_EQ(
        Str(KTResourceCommon::Load("Images/Common/btn_ok", AssetType::Any, AssetLoadType::DL)),
        "resource ok png")
        << variant;
  }
}

// A view from the built-in set names its picture by path; the engine then draws the picture of
// that set, not the resource of the same path.
TEST_F(BundleResourcesTest, ViewFromBuiltInSetDrawsItsOwnPictures) {
  KTResourceCommon::InstallAsEngineLoader();
  InitBuiltIn();
  auto& builtin = Lark::AssetBundleResourcesBuiltIn::I();
  EXPECT_EQ(Str(plat::res::Load("Images/Launch/badge", AssetType::Text)), "resource badge");
  plat::ui::Node root("root");
  auto badge =
      KTResourceCommon::InstantiatePrefab("Prefabs/UI/Badge", AssetLoadType::BuiltInEncrypt, root);
  ASSERT_TRUE(badge.ok()) << badge.error();
  EXPECT_EQ((*badge)->Name(), "Badge");
  EXPECT_EQ(builtin.BundlesLoaded, 2);
  EXPECT_EQ(Str(plat::res::Load("Images/Launch/badge", AssetType::Text)), "builtin badge");
  // Unloading the set leaves the views made; later pictures come from the resources again.
  builtin.UnloadAll(false);
  EXPECT_EQ(root.Children().size(), 1u);
  EXPECT_EQ(Str(plat::res::Load("Images/Launch/badge", AssetType::Text)), "resource badge");
}

// A damaged package bundle: logged, the view comes from the resources, and the damaged file is
// not copied into storage, so a mended package is read on the next try.
TEST_F(BundleResourcesTest, DamagedBuiltInBundleFallsBackAndIsNotKept) {
  KTResourceCommon::InstallAsEngineLoader();
  InitBuiltIn();
  const std::string name = "prefabs/ui/badge__ktd";
  const std::string packaged = Lark::AssetBundleDefine::BuiltInRootPath() + name;
  auto good = *plat::res::ReadFile(packaged);
  Write(packaged, "not a bundle");
  int errors = 0;
  plat::log::SetSink([&](plat::log::Level level, std::string_view) {
    if (level == plat::log::Level::Error) ++errors;
  });
  plat::ui::Node root("root");
  auto badge =
      KTResourceCommon::InstantiatePrefab("Prefabs/UI/Badge", AssetLoadType::BuiltInEncrypt, root);
  plat::log::SetSink(nullptr);
  ASSERT_TRUE(badge.ok()) << badge.error();
  EXPECT_EQ((*badge)->Name(), "FolderBadge");
  EXPECT_EQ(errors, 1);
  EXPECT_FALSE(fs::exists(Lark::AssetBundleDefine::StorageRootPath() + name));

  std::ofstream(packaged, std::ios::binary)
      .write(reinterpret_cast<const char*>(good.data()), static_cast<std::streamsize>(good.size()));
  Lark::AssetBundleResourcesBuiltIn::I().UnloadAll(false);
  auto mended =
      KTResourceCommon::InstantiatePrefab("Prefabs/UI/Badge", AssetLoadType::BuiltInEncrypt, root);
  ASSERT_TRUE(mended.ok()) << mended.error();
  EXPECT_EQ((*mended)->Name(), "Badge");
  Lark::AssetBundleResourcesBuiltIn::WaitForStorageCopies();
  EXPECT_TRUE(fs::exists(Lark::AssetBundleDefine::StorageRootPath() + name));
}

// The stored copy of a built-in bundle is the package's file as it is, still scrambled, so every
// later start opens it from storage (even once the package file is gone); a stored copy that
// does not open is replaced by a fresh copy from the package.
TEST_F(BundleResourcesTest, BuiltInBundleIsStoredAsPackagedAndADamagedCopyIsRepaired) {
  KTResourceCommon::InstallAsEngineLoader();
  InitBuiltIn();
  const std::string name = "prefabs/ui/badge__ktd";
  const std::string packaged = Lark::AssetBundleDefine::BuiltInRootPath() + name;
  const std::string stored = Lark::AssetBundleDefine::StorageRootPath() + name;
  const auto package_bytes = *plat::res::ReadFile(packaged);
  auto load = [&] {
    Lark::AssetBundleResourcesBuiltIn::I().UnloadAll(false);
    plat::ui::Node root("root");
    auto badge = KTResourceCommon::InstantiatePrefab("Prefabs/UI/Badge",
                                                     AssetLoadType::BuiltInEncrypt, root);
    Lark::AssetBundleResourcesBuiltIn::WaitForStorageCopies();  // copied on a worker
    return badge.ok() ? (*badge)->Name() : badge.error();
  };
  ASSERT_EQ(load(), "Badge");
  EXPECT_EQ(plat::res::ReadFile(stored), package_bytes);

  fs::rename(packaged, packaged + ".away");
  EXPECT_EQ(load(), "Badge");  // from storage alone
  fs::rename(packaged + ".away", packaged);

  for (const std::string damage : {"cut", "flipped", "empty"}) {
    SCOPED_TRACE(damage);
    auto bad = package_bytes;
    if (damage == "cut") bad.resize(bad.size() / 2);
    if (damage == "flipped") bad[bad.size() - 3] ^= 0x40;
    if (damage == "empty") bad.clear();
    std::ofstream(stored, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bad.data()), static_cast<std::streamsize>(bad.size()));
    EXPECT_EQ(load(), "Badge");
    EXPECT_EQ(plat::res::ReadFile(stored), package_bytes);
  }
}

// The copy into storage is written off the frame: the load answers from the package's bytes, the
// copy lands later, never over a file that took its place meanwhile (a download of the same
// name wins), and a copy that cannot be written is logged on the main thread and made again at
// the next load.
TEST_F(BundleResourcesTest, BuiltInCopyLandsLaterNeverOverAnotherFileAndAFailureIsLogged) {
  KTResourceCommon::InstallAsEngineLoader();
  InitBuiltIn();
  const std::string name = "prefabs/ui/badge__ktd";
  const std::string stored = Lark::AssetBundleDefine::StorageRootPath() + name;
  const auto package_bytes =
      *plat::res::ReadFile(Lark::AssetBundleDefine::BuiltInRootPath() + name);
  std::vector<std::string> warnings;
  plat::log::SetSink([&](plat::log::Level level, std::string_view text) {
    if (level == plat::log::Level::Warn) warnings.emplace_back(text);
  });
  auto load = [&] {
    Lark::AssetBundleResourcesBuiltIn::I().UnloadAll(false);
    plat::ui::Node root("root");
    auto badge = KTResourceCommon::InstantiatePrefab("Prefabs/UI/Badge",
                                                     AssetLoadType::BuiltInEncrypt, root);
    return badge.ok() ? (*badge)->Name() : badge.error();
  };
  auto leftovers = [&] {
    int n = 0;
    for (auto& e : fs::recursive_directory_iterator(Lark::AssetBundleDefine::StorageRootPath()))
      n += e.path().string().ends_with(".tmp");
    return n;
  };

  plat::os::SimulateWriteErrorForTesting(ENOSPC);
  EXPECT_EQ(load(), "Badge");
  Lark::AssetBundleResourcesBuiltIn::WaitForStorageCopies();
  plat::os::SimulateWriteErrorForTesting(0);
  EXPECT_FALSE(fs::exists(stored));
  EXPECT_TRUE(warnings.empty());  // reported on the main thread, at its next frame
  engine_.StepFrames(1);
  ASSERT_EQ(warnings.size(), 2u);  // the view's bundle and its picture's
  for (const auto& w : warnings)
    EXPECT_NE(w.find("could not be copied into storage"), std::string::npos) << w;
  EXPECT_TRUE(plat::os::TakeStorageFull());

  // The next load copies it again; what a download put there first stays.
  EXPECT_EQ(load(), "Badge");
  Lark::AssetBundleResourcesBuiltIn::WaitForStorageCopies();
  EXPECT_EQ(plat::res::ReadFile(stored), package_bytes);
  EXPECT_EQ(
      halcyon::AssetBundleAgent::RuntimeUtil::WriteFileUnlessPresent(stored, {'d', 'l'}).value(),
      false);
  EXPECT_EQ(plat::res::ReadFile(stored), package_bytes);
  fs::remove(stored);
  EXPECT_TRUE(
      halcyon::AssetBundleAgent::RuntimeUtil::WriteFileUnlessPresent(stored, {'d', 'l'}).value());
  EXPECT_EQ(Str(plat::res::ReadFile(stored)), "dl");
  EXPECT_EQ(leftovers(), 0);
  engine_.StepFrames(1);
  plat::log::SetSink(nullptr);
  EXPECT_EQ(warnings.size(), 2u);
}

// What a killed download left in the bundle storage goes at the next boot; the bundles stay.
TEST_F(BundleResourcesTest, StaleTemporariesInTheBundleStorageGoAtBoot) {
  const std::string root = Lark::AssetBundleDefine::StorageRootPath();
  for (const char* n : {"images/common/btn_ok__ktd.tmp", "KTMap.tmp", "Map.tmp"})
    Write(root + n, "");
  InitBuiltIn();
  for (const char* n : {"images/common/btn_ok__ktd.tmp", "KTMap.tmp", "Map.tmp"})
    EXPECT_FALSE(fs::exists(root + n)) << n;
  for (const char* n : {"images/common/btn_ok__ktd", "KTMap", "Map"})
    EXPECT_TRUE(fs::exists(root + n)) << n;
}

TEST_F(BundleResourcesTest, MissingLocalManifestFailsInitialize) {
  Lark::AssetBundleUtil::DeleteLocalCache();
  bool failed = false;
  Lark::AssetBundleResources::I().Initialize([&] { failed = true; });
  EXPECT_TRUE(failed);
  EXPECT_FALSE(Lark::AssetBundleResources::I().Initialized);
}

TEST_F(BundleResourcesTest, ShouldDownloadOnTop) {
  auto& h = Lark::DeliveryHost::I();
  std::string current = "2";
  std::vector<Lark::ReleasedResource> released = {{"0.9.0", "1"}, {"1.0.0", "2"}};
  h.GetAppVersion = [] { return std::string("1.0.0"); };
  h.ReleasedResourceList = [&] { return released; };
  h.GetCurrentResourceVersion = [&] { return current; };
  h.SetCurrentResourceVersion = [&](const std::string& v) { current = v; };
  int saves = 0;
  h.SavePlayerData = [&] { ++saves; };

  EXPECT_EQ(Lark::AssetBundleUtil::GetDownloadableResourceVersion(), "2");
  EXPECT_FALSE(Lark::AssetBundleUtil::ShouldDownloadOnTop());
  current = "1";
  EXPECT_TRUE(Lark::AssetBundleUtil::ShouldDownloadOnTop());
  Lark::AssetBundleUtil::OnFinishedTopDownload("2");
  EXPECT_EQ(current, "2");
  EXPECT_EQ(saves, 1);
  // No local manifest: a download is due even when versions match or none is released.
  Lark::AssetBundleUtil::DeleteLocalCache();
  EXPECT_TRUE(Lark::AssetBundleUtil::ShouldDownloadOnTop());
  released.clear();
  EXPECT_TRUE(Lark::AssetBundleUtil::ShouldDownloadOnTop());
  bundle_mode_ = false;
  EXPECT_FALSE(Lark::AssetBundleUtil::ShouldDownloadOnTop());
  EXPECT_TRUE(Lark::AssetBundleUtil::IsBuiltinScene("Launch"));
  EXPECT_FALSE(Lark::AssetBundleUtil::IsBuiltinScene("Outgame"));
}

TEST(HogeUtilTest, ZeroKeyIsReadAgainAtEachUse) {
  int reads = 0;
  int32_t stored = 0;
  Lark::HogeUtil::SetKeySource([&] {
    ++reads;
    return stored;
  });
  Lark::HogeUtil::DeHoge({1, 2});
  Lark::HogeUtil::DeHoge({1, 2});
  EXPECT_EQ(reads, 2);
  stored = 0x77;
  Lark::HogeUtil::DeHoge({1, 2});
  Lark::HogeUtil::DeHoge({1, 2});
  EXPECT_EQ(reads, 3) << "a non-zero key is kept";
  Lark::HogeUtil::SetKeySource(nullptr);
}

}  // namespace
}  // namespace Lark::test
