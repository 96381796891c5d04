// The library's runtime loader over a packed set in storage, and the isolated files beside it.
#include "delivery/agent/RuntimeLoader.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "common/SingletonRegistry.h"
#include "delivery/DeliveryHost.h"
#include "delivery/agent/Define.h"
#include "delivery/agent/Hoge.h"
#include "delivery/agent/IsolatedFileDownloader.h"
#include "lark/BuildSettings.h"
#include "platform/core/Engine.h"
#include "platform/net/HttpClient.h"
#include "platform/res/Bundle.h"
#include "platform/res/ResourceSource.h"
#include "support/LoopbackServer.h"
#include "support/TempDir.h"
#include "tools/pack/BundlePacker.h"

namespace Lark::test {
namespace {

namespace agent = halcyon::AssetBundleAgent;
namespace fs = std::filesystem;
using plat::res::AssetType;

// An ofstream does not create missing folders, so the parents are made first.
void Write(const std::string& file, const std::string& text) {
  fs::create_directories(fs::path(file).parent_path());
  std::ofstream(file) << text;
}
std::string Text(const std::optional<plat::res::Bytes>& b) {
  return b ? std::string(b->begin(), b->end()) : "<none>";
}

// Each test gets its own temporary storage, packed afresh from two small source files.
class RuntimeLoaderTest : public ::testing::Test {
 protected:
  // The data path has to be set before StorageRootPath is read for the pack output, so that the
  // packer writes where the loader will look.
  void SetUp() override {
    Lark::SingletonRegistry::Reset();
    agent::Define::SetPersistentDataPath(dir_.Path());
    // The loader's key and the packer's key below must be the same value for the packed set to be
    // readable.
    agent::Hoge::HogeInt = Lark::build::kAbCryptKey;
    Lark::DeliveryHost::I().IsAssetBundleMode = [] { return true; };
    // A view that names a picture: the picture's bundle is its dependency.
    Write(dir_ / "src/Prefabs/UI/Card.json", R"({"name": "Card", "sprite": "Images/Common/Face"})");
    Write(dir_ / "src/Images/Common/Face.txt", "face");
    Lark::pack::PackOptions o;
    o.sources = {dir_ / "src"};
    o.out = agent::Define::StorageRootPath();
    o.key = Lark::build::kAbCryptKey;
    ASSERT_TRUE(Lark::pack::PackBundles(o));
  }
  void TearDown() override {
    Lark::SingletonRegistry::Reset();
    // The key is static and would otherwise carry over into the next test in the process.
    agent::Hoge::HogeInt = 0;
  }
  TempDir dir_;
};

TEST_F(RuntimeLoaderTest, NothingLoadsBeforeInitializeOrWithoutBundleMode) {
  EXPECT_FALSE(agent::RuntimeLoader::Load("Images/Common/Face"));
  EXPECT_EQ(agent::RuntimeLoader::BundlesLoaded(), 0) << "storage is not touched";
  // With bundle mode off, Initialize returns without becoming initialized, even though a valid
  // packed set is in storage.
  Lark::DeliveryHost::I().IsAssetBundleMode = [] { return false; };
  agent::RuntimeLoader::Initialize();
  EXPECT_FALSE(agent::RuntimeLoader::Initialized());
  Lark::DeliveryHost::I().IsAssetBundleMode = [] { return true; };
  fs::remove(agent::Define::LocalManifestPath());
  int failed = 0;
  // With the mode on again and the manifest removed, the failure callback runs once, before
  // Initialize returns.
  agent::RuntimeLoader::Initialize([&] { ++failed; });
  EXPECT_EQ(failed, 1) << "no local manifest";
  EXPECT_FALSE(agent::RuntimeLoader::Initialized());
}

// BundlesLoaded is a running total, not the number held at the moment. It goes 0 to 2 for the card
// and its picture, stays at 2 on a cache hit, and reaches 3 when the picture is read again.
TEST_F(RuntimeLoaderTest, ALoadBringsItsDependenciesAndNamesAreLowerCase) {
  agent::RuntimeLoader::Initialize();
  ASSERT_TRUE(agent::RuntimeLoader::Initialized());
  EXPECT_NE(Text(agent::RuntimeLoader::Load("Prefabs/UI/Card", AssetType::Template)).find("Card"),
            std::string::npos);
  EXPECT_EQ(agent::RuntimeLoader::BundlesLoaded(), 2) << "the picture came along";
  EXPECT_EQ(Text(agent::RuntimeLoader::Load("IMAGES/common/FACE")), "face");
  EXPECT_EQ(agent::RuntimeLoader::BundlesLoaded(), 2) << "already cached";
  // UnloadAll drops the loaded bundles but keeps the manifest, so the next Load works without
  // another Initialize.
  agent::RuntimeLoader::UnloadAll();
  EXPECT_EQ(Text(agent::RuntimeLoader::Load("Images/Common/Face")), "face");
  EXPECT_EQ(agent::RuntimeLoader::BundlesLoaded(), 3) << "loaded again after UnloadAll";
  // Dropping the manifest ends the initialized state, and loads fail until Initialize succeeds
  // again.
  agent::RuntimeLoader::UnloadManifestBundle();
  EXPECT_FALSE(agent::RuntimeLoader::Initialized());
  EXPECT_FALSE(agent::RuntimeLoader::Load("Images/Common/Face"));
}

TEST_F(RuntimeLoaderTest, AFailedStorageLoadIsRemembered) {
  agent::RuntimeLoader::Initialize();
  EXPECT_FALSE(agent::RuntimeLoader::LoadIgnoreDependency("Images/Common/Missing"));
  // Now the file appears; the earlier miss still stands until the cache is cleared.
  fs::copy_file(agent::Define::StorageRootPath() + "images/common/face__ktd",
                agent::Define::StorageRootPath() + "images/common/missing__ktd");
  EXPECT_FALSE(agent::RuntimeLoader::LoadIgnoreDependency("Images/Common/Missing"));
  // Neither the first miss nor the remembered one adds to the count.
  EXPECT_EQ(agent::RuntimeLoader::BundlesLoaded(), 0);
}

// An isolated file is an unscrambled bundle at its path as given; its asset is the last
// component in lower case.
TEST_F(RuntimeLoaderTest, AnIsolatedFileLoadsFromItsPathByItsLowerCaseName) {
  // The bytes are written without any key, unlike the packed set from SetUp.
  plat::res::BundleWriter w;
  ASSERT_TRUE(w.Add("banner", AssetType::Image, {'p', 'n', 'g'}));
  const auto bytes = w.Finish();
  fs::create_directories(agent::Define::IsolatedFileRoot() + "Event");
  std::ofstream(agent::Define::IsolatedFileRoot() + "Event/Banner", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  // The file is opened as "Event/Banner", then the asset "banner" is looked up inside it.
  EXPECT_EQ(Text(agent::RuntimeLoader::LoadIsolatedFile("Event/Banner", AssetType::Image)), "png");
  EXPECT_FALSE(agent::RuntimeLoader::LoadIsolatedFile("event/banner")) << "the path keeps its case";
  agent::RuntimeLoader::UnloadIsolatedCache();
  EXPECT_FALSE(agent::RuntimeLoader::LoadIsolatedFile("../Event/Banner"));
}

// The isolated list: only what is not stored yet, in list order, fetched as received; a list
// naming a path outside its folder fetches nothing.
TEST(IsolatedFileDownloaderTest, FetchesTheMissingFilesOfItsListOnce) {
  TempDir dir;
  Lark::SingletonRegistry::Reset();
  agent::Define::SetPersistentDataPath(dir.Path());
  LoopbackServer server;
  std::vector<std::string> asked;
  std::mutex m;
  server.Http().Get(R"(/iso/Android/(.+))",
                    [&](const httplib::Request& req, httplib::Response& res) {
                      {
                        // Handlers run on the server's threads and may overlap, so additions to
                        // the list are locked.
                        std::lock_guard lock(m);
                        asked.push_back(req.matches[1].str());
                      }
                      res.set_content("iso " + req.matches[1].str(), "application/octet-stream");
                    });
  ASSERT_TRUE(server.Start());
  plat::Engine engine;
  auto& http = plat::net::HttpClient::InstallInto(engine);
  std::string list = R"({"paths": ["a/one", "two", "three"]})";
  // The reader captures list by reference, so assigning new text to it below changes what the next
  // Initialize sees.
  auto read = [&](const std::string& name) -> std::optional<plat::res::Bytes> {
    if (name != "isoMap") return std::nullopt;
    return plat::res::Bytes(list.begin(), list.end());
  };
  // Storing "two" beforehand makes it the one listed file that needs no download.
  Write(agent::Define::IsolatedFileRoot() + "two", "already here");
  // Declared after the engine, the downloader is destroyed first, while the HTTP client it was
  // given is still installed.
  agent::IsolatedFileDownloader dl(http, read);
  int finished = 0;
  dl.OnDownloadFinished = [&] { ++finished; };
  dl.Initialize("7", server.Url("/"));
  EXPECT_EQ(dl.State(), agent::DownlaoderState::IsReady);
  EXPECT_EQ(dl.DownloadList, (std::vector<std::string>{"a/one", "three"}));
  // The address is the base, the isolated folder and the platform name; the version "7" does not
  // appear in it.
  EXPECT_EQ(dl.RemoteUrl, server.Url("/") + "iso/Android/");
  dl.StartDownloadProcess();
  ASSERT_TRUE(PumpUntil([&] { return finished > 0; }));
  EXPECT_EQ(Text(plat::res::ReadFile(agent::Define::IsolatedFileRoot() + "a/one")), "iso a/one");
  // The server would have answered "iso two", so the old text shows that the stored file was left
  // alone.
  EXPECT_EQ(Text(plat::res::ReadFile(agent::Define::IsolatedFileRoot() + "two")), "already here");
  EXPECT_EQ(asked.size(), 2u);

  list = R"({"paths": ["fine", "../../escape"]})";
  dl.Initialize("7", server.Url("/"));
  // One escaping path rejects the whole list, including "fine", which is not stored and would
  // otherwise be fetched.
  EXPECT_TRUE(dl.DownloadList.empty());
  list = "not json";
  dl.Initialize("7", server.Url("/"));
  EXPECT_TRUE(dl.DownloadList.empty());
  // An unreadable list still ends in IsReady, with nothing to download, rather than in an error
  // state.
  EXPECT_EQ(dl.State(), agent::DownlaoderState::IsReady);
}

// All three operations throw std::logic_error, so a caller cannot mistake this class for a working
// downloader.
TEST(SpecifiedFileDownloaderTest, EveryOperationIsNotImplemented) {
  agent::SpecifiedFileDownloader dl;
  EXPECT_THROW(dl.Initialize("1", "http://x/"), std::logic_error);
  EXPECT_THROW(dl.StartDownloadProcess(), std::logic_error);
  EXPECT_THROW(dl.CloseDownloadProcess(), std::logic_error);
  // Initialize throws without moving the state on from NotReady.
  EXPECT_EQ(dl.State(), agent::DownlaoderState::NotReady);
}

}  // namespace
}  // namespace Lark::test
