/*
 * Checks where downloaded data may live on disk: the folder name for each platform, the paths
 * built from the persistent data path, which names are accepted, and how files are saved. The
 * tests that touch the disk point Define at a temporary directory first, because the storage root
 * and the manifest paths are built from that shared setting. The name checks work on the string
 * alone and need no files.
 */
#include "delivery/agent/RuntimeUtil.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "delivery/agent/Define.h"
#include "platform/res/ResourceSource.h"
#include "support/TempDir.h"

namespace Lark::test {
namespace {

namespace agent = halcyon::AssetBundleAgent;

TEST(RuntimeUtilTest, PlatformNames) {
  using P = agent::RuntimePlatform;
  EXPECT_EQ(agent::RuntimeUtil::GetPlatformDirectoryName(P::Android), "Android");
  EXPECT_EQ(agent::RuntimeUtil::GetPlatformDirectoryName(P::IPhonePlayer), "iOS");
  EXPECT_EQ(agent::RuntimeUtil::GetPlatformDirectoryName(P::OSXPlayer), "OSX");
  EXPECT_EQ(agent::RuntimeUtil::GetPlatformDirectoryName(P::WindowsPlayer), "Windows");
  // The result converts to bool: a platform without a folder of its own gives an empty one, not an
  // empty name or a default.
  EXPECT_FALSE(agent::RuntimeUtil::GetPlatformDirectoryName(P::LinuxPlayer));
}

TEST(RuntimeUtilTest, CreateDirectoryAndSaveLocalManifest) {
  Lark::test::TempDir dir;
  agent::Define::SetPersistentDataPath(dir.Path());
  EXPECT_EQ(agent::Define::StorageRootPath(), dir.Path() + "/___data/");
  EXPECT_EQ(agent::Define::LocalMD5ManifestPath(), dir.Path() + "/___data/KTMap");
  // The last part of the path is taken as a file name, so a/b is made and a/b/file is not. The
  // second call below returns nothing because the directory is already there.
  auto made = agent::RuntimeUtil::CreateDirectoryFromFilePath(dir / "a/b/file");
  EXPECT_EQ(made, dir / "a/b");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "a/b"));
  EXPECT_FALSE(agent::RuntimeUtil::CreateDirectoryFromFilePath(dir / "a/b/file"));

  agent::RuntimeUtil::SaveLocalManifest({1, 2, 3});
  EXPECT_EQ(plat::res::ReadFile(agent::Define::LocalManifestPath()),
            (std::vector<uint8_t>{1, 2, 3}));

  // A directory in the way: the failure is reported, and nothing half-written remains.
  std::filesystem::remove(agent::Define::LocalManifestPath());
  // The saved file has to go first, since no directory can be made where a regular file stands.
  // The child x keeps the directory from being empty, so it cannot simply be swapped for the new
  // file.
  std::filesystem::create_directories(agent::Define::LocalManifestPath() + "/x");
  std::string reason;
  agent::RuntimeUtil::SaveLocalManifest({1}, [&](const std::string& r) { reason = r; });
  EXPECT_EQ(reason,
            "マニフェストファイルの保存に失敗しました\n" + agent::Define::LocalManifestPath());
  EXPECT_FALSE(std::filesystem::exists(agent::Define::LocalManifestPath() + ".tmp"));
}

TEST(RuntimeUtilTest, StoragePathsStayUnderTheRoot) {
  // Japanese names, spaces and a colon name a file under the root like any other.
  for (const char* ok :
       {"map", "images/common/btn_ok__ktd", "a.b-c_d/e", "ä", "画像/背景 1__ktd", "c:x", "a..b"})
    EXPECT_TRUE(agent::RuntimeUtil::IsSafeStoragePath(ok)) << ok;
  // These are std::string, not const char*, for the sake of the last one: built without its length
  // it would end at the zero byte and be tested as plain "a".
  for (const std::string& bad :
       std::vector<std::string>{"", "/etc/passwd", "../x", "a/../b", "a/./b", "a\\b", "a//b", "a/",
                                "..", std::string("a\0b", 3)})
    EXPECT_FALSE(agent::RuntimeUtil::IsSafeStoragePath(bad)) << bad;
}

TEST(RuntimeUtilTest, ManifestEntriesNeverNameTheStoragesOwnFiles) {
  // The match is exact in case and place: mapx and a/Map pass though Map is refused, and iso alone
  // passes though anything below iso/ is refused.
  for (const char* ok : {"images/common/btn_ok__ktd", "mapx", "iso", "a/Map", "a/iso/b"})
    EXPECT_TRUE(agent::RuntimeUtil::IsDownloadableEntry(ok)) << ok;
  for (const char* bad : {"Map", "KTMap", "iso/x__ktd", "___partial/abc.tmp", "../Map", ""})
    EXPECT_FALSE(agent::RuntimeUtil::IsDownloadableEntry(bad)) << bad;
}

// A temporary never sits under a name a manifest entry could take, and two targets never
// share one.
TEST(RuntimeUtilTest, TemporariesLiveApartUnderNamesOfTheirOwn) {
  Lark::test::TempDir dir;
  agent::Define::SetPersistentDataPath(dir.Path());
  const std::string root = agent::Define::StorageRootPath();
  const std::string a = agent::RuntimeUtil::TemporaryPath(root + "x__ktd");
  // The second target is named just as a temporary of the first would be if .tmp were merely
  // appended, the case where two writes could collide.
  const std::string b = agent::RuntimeUtil::TemporaryPath(root + "x__ktd.tmp");
  EXPECT_TRUE(a.starts_with(agent::Define::PartialFileRoot())) << a;
  EXPECT_NE(a, b);
  EXPECT_NE(a, root + "x__ktd.tmp");
  EXPECT_NE(agent::RuntimeUtil::PartialPath(root + "x__ktd", "aa"),
            agent::RuntimeUtil::PartialPath(root + "x__ktd", "bb"))
      << "a changed entry never continues the old bytes";
  ASSERT_TRUE(agent::RuntimeUtil::WriteFileAtomically(root + "x__ktd", {1, 2}));
  EXPECT_EQ(plat::res::ReadFile(root + "x__ktd"), (std::vector<uint8_t>{1, 2}));
  EXPECT_FALSE(std::filesystem::exists(a));
}

}  // namespace
}  // namespace Lark::test
