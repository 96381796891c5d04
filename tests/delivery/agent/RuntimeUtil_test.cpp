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
  EXPECT_FALSE(agent::RuntimeUtil::GetPlatformDirectoryName(P::LinuxPlayer));
}

TEST(RuntimeUtilTest, CreateDirectoryAndSaveLocalManifest) {
  Lark::test::TempDir dir;
  agent::Define::SetPersistentDataPath(dir.Path());
  EXPECT_EQ(agent::Define::StorageRootPath(), dir.Path() + "/___data/");
  EXPECT_EQ(agent::Define::LocalMD5ManifestPath(), dir.Path() + "/___data/KTMap");
  auto made = agent::RuntimeUtil::CreateDirectoryFromFilePath(dir / "a/b/file");
  EXPECT_EQ(made, dir / "a/b");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "a/b"));
  EXPECT_FALSE(agent::RuntimeUtil::CreateDirectoryFromFilePath(dir / "a/b/file"));

  agent::RuntimeUtil::SaveLocalManifest({1, 2, 3});
  EXPECT_EQ(plat::res::ReadFile(agent::Define::LocalManifestPath()),
            (std::vector<uint8_t>{1, 2, 3}));

  // A directory in the way: the failure is reported, and nothing half-written remains.
  std::filesystem::remove(agent::Define::LocalManifestPath());
  std::filesystem::create_directories(agent::Define::LocalManifestPath() + "/x");
  std::string reason;
  agent::RuntimeUtil::SaveLocalManifest({1}, [&](const std::string& r) { reason = r; });
  EXPECT_EQ(reason,
            "マニフェストファイルの保存に失敗しました\n" + agent::Define::LocalManifestPath());
  EXPECT_FALSE(std::filesystem::exists(agent::Define::LocalManifestPath() + ".tmp"));
}

TEST(RuntimeUtilTest, StoragePathsStayUnderTheRoot) {
  for (const char* ok : {"map", "images/common/btn_ok__ktd", "a.b-c_d/e"})
    EXPECT_TRUE(agent::RuntimeUtil::IsSafeStoragePath(ok)) << ok;
  for (const std::string& bad :
       std::vector<std::string>{"", "/etc/passwd", "../x", "a/../b", "a/./b", "a\\b", "c:x", "a//b",
                                "a/", std::string("a\0b", 3), "ä"})
    EXPECT_FALSE(agent::RuntimeUtil::IsSafeStoragePath(bad)) << bad;
}

}  // namespace
}  // namespace Lark::test
