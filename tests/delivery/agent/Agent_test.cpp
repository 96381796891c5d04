/*
 * Exercises the helpers behind asset bundle delivery: parsing and validation of manifest entries,
 * byte scrambling, platform folder names, storage paths, manifest saving and rich text. The tests
 * call these helpers directly, with no engine or server running. Some of the calls depend on
 * process-wide state, namely the log sink, the scrambling key and the persistent data path, so a
 * test sets what it needs before the call under check.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "delivery/agent/Define.h"
#include "delivery/agent/FileHash.h"
#include "delivery/agent/Hoge.h"
#include "delivery/agent/PrimitiveTypeExtensions.h"
#include "delivery/agent/RuntimeUtil.h"
#include "platform/core/Log.h"
#include "platform/res/ResourceSource.h"
#include "support/LoopbackServer.h"

namespace {

namespace agent = halcyon::AssetBundleAgent;

// A value must split into exactly two comma-separated fields; otherwise the hash stays empty and
// the size is 0. With two fields the hash survives a size that does not parse, so "abc123,12kb"
// gives "abc123" and 0.
TEST(FileHashTest, ManifestValues) {
  struct Case {
    const char* value;
    const char* hash;
    int32_t size;
    const char* logged;
  };
  const Case cases[] = {
      {"abc123,2048", "abc123", 2048, nullptr},
      {"abc123", "", 0, "failed to parse hash:file hash"},
      {"a,b,c", "", 0, "failed to parse hash:file hash"},
      {"abc123,12kb", "abc123", 0, "failed to parse size:file hash"},
      {"abc123,", "abc123", 0, "failed to parse size:file hash"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> errors;
    // SetSink hands back the previous sink. It is restored before the expectations run, because
    // this lambda refers to the loop's own errors vector.
    auto old = plat::log::SetSink([&](plat::log::Level l, std::string_view m) {
      if (l == plat::log::Level::Error) errors.emplace_back(m);
    });
    agent::FileHash h{std::string_view(c.value)};
    plat::log::SetSink(old);
    EXPECT_EQ(h.Hash, c.hash) << c.value;
    EXPECT_EQ(h.Size, c.size) << c.value;
    if (c.logged) {
      // Comparing whole vectors also proves that a bad value logs one error and no more.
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
  // Rejected here are signed sizes, an empty or absent size, a short hash, a third field, a letter
  // outside hex, and a size above the int32_t maximum of 2147483647.
  for (const std::string& bad :
       std::vector<std::string>{h + ",-1", h + ",+1", h + ",", h, "abc,1", h + ",1,2",
                                std::string(32, 'G') + ",1", h + ",99999999999"}) {
    EXPECT_FALSE(agent::FileHash::IsWellFormed(bad)) << bad;
  }
}

TEST(HogeTest, UsesTheLibraryKey) {
  agent::Hoge::HogeInt = 0x1234;
  std::vector<uint8_t> ten(10, 0);
  auto out = agent::Hoge::DeHoge(ten);
  for (auto b : out) EXPECT_EQ(b, 0x3E);
  // A second pass under the same key restores the input, so one function serves both directions.
  EXPECT_EQ(agent::Hoge::DeHoge(out), ten);
  agent::Hoge::HogeInt = 0;
}

TEST(RuntimeUtilTest, PlatformNames) {
  using P = agent::RuntimePlatform;
  EXPECT_EQ(agent::RuntimeUtil::GetPlatformDirectoryName(P::Android), "Android");
  EXPECT_EQ(agent::RuntimeUtil::GetPlatformDirectoryName(P::IPhonePlayer), "iOS");
  EXPECT_EQ(agent::RuntimeUtil::GetPlatformDirectoryName(P::OSXPlayer), "OSX");
  EXPECT_EQ(agent::RuntimeUtil::GetPlatformDirectoryName(P::WindowsPlayer), "Windows");
  // A platform without a folder name gives an empty result rather than a default.
  EXPECT_FALSE(agent::RuntimeUtil::GetPlatformDirectoryName(P::LinuxPlayer));
}

TEST(RuntimeUtilTest, CreateDirectoryAndSaveLocalManifest) {
  larktest::TempDir dir;
  agent::Define::SetPersistentDataPath(dir.Path());
  EXPECT_EQ(agent::Define::StorageRootPath(), dir.Path() + "/___data/");
  EXPECT_EQ(agent::Define::LocalMD5ManifestPath(), dir.Path() + "/___data/KTMap");
  auto made = agent::RuntimeUtil::CreateDirectoryFromFilePath(dir / "a/b/file");
  EXPECT_EQ(made, dir / "a/b");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "a/b"));
  // The folders exist by now, so the result is empty: a returned path means the call created
  // something.
  EXPECT_FALSE(agent::RuntimeUtil::CreateDirectoryFromFilePath(dir / "a/b/file"));

  agent::RuntimeUtil::SaveLocalManifest({1, 2, 3});
  EXPECT_EQ(plat::res::ReadFile(agent::Define::LocalManifestPath()),
            (std::vector<uint8_t>{1, 2, 3}));

  // A directory in the way: the failure is reported, and nothing half-written remains.
  std::filesystem::remove(agent::Define::LocalManifestPath());
  // The manifest path becomes a directory with a child in it, which a file cannot replace, so the
  // save has to take its failure path.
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
  // The explicit length 3 keeps the NUL inside "a\0b"; built from the bare literal the string
  // would end at "a" and test nothing.
  for (const std::string& bad :
       std::vector<std::string>{"", "/etc/passwd", "../x", "a/../b", "a/./b", "a\\b", "c:x", "a//b",
                                "a/", std::string("a\0b", 3), "ä"})
    EXPECT_FALSE(agent::RuntimeUtil::IsSafeStoragePath(bad)) << bad;
}

TEST(PrimitiveTypeExtensionsTest, ColorsAndSafeCall) {
  namespace pte = agent::PrimitiveTypeExtensions;
  EXPECT_EQ(static_cast<int>(agent::RichTextColor::Blue), 2);
  EXPECT_EQ(static_cast<int>(agent::RichTextColor::Red), 15);
  EXPECT_EQ(static_cast<int>(agent::RichTextColor::Yellow), 19);
  EXPECT_EQ(pte::Blue("x"), "<color=blue>x</color>");
  EXPECT_EQ(pte::SetColor("x", agent::RichTextColor::DarkBlue), "<color=darkblue>x</color>");
  EXPECT_EQ(pte::SetColor("x", "#ff0000"), "<color=#ff0000>x</color>");
  std::function<void(int)> none;
  // Invoking an empty std::function directly would throw std::bad_function_call, so getting past
  // this line shows that SafeCall skips it.
  pte::SafeCall(none, 1);
  int got = 0;
  std::function<void(int, int)> add = [&](int a, int b) { got = a + b; };
  pte::SafeCall(add, 2, 3);
  EXPECT_EQ(got, 5);
}

}  // namespace
