// Resource versions packed by the build, served by lark-devserver, diff-downloaded and loaded by
// path, with faults injected on the way.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

#include "common/SingletonRegistry.h"
#include "delivery/AssetBundleDefine.h"
#include "delivery/AssetBundleResources.h"
#include "delivery/DeliveryHost.h"
#include "delivery/HogeUtil.h"
#include "delivery/KTResourceCommon.h"
#include "delivery/agent/Hoge.h"
#include "delivery/agent/RuntimeUtil.h"
#include "delivery/agent/VersionBasedDownloader.h"
#include "platform/core/Engine.h"
#include "platform/net/HttpClient.h"
#include "platform/res/Bundle.h"
#include "support/LoopbackServer.h"
#include "support/TempDir.h"
#include "tools/devserver/DevServer.h"

namespace Lark::test {
namespace {

namespace agent = halcyon::AssetBundleAgent;
namespace fs = std::filesystem;
using Lark::devserver::Fault;
using Lark::devserver::FaultKind;

// The sample content is made by the build, so these tests need that step to have run; SetUp checks
// for the first version's manifest.
const std::string kContent = std::string(LARK_TEST_BINARY_DIR) + "/content";
const std::string kV1 = "1.0.0", kV2 = "1.0.1";

// Decodes a served manifest into JSON. A missing file gives null, and text that does not parse
// gives a discarded value instead of an exception, so a bad manifest shows up as a failed
// comparison in the calling test.
nlohmann::json Md5Manifest(const std::string& file) {
  auto b = plat::res::ReadFile(file);
  if (!b) return nullptr;
  auto plain = Lark::HogeUtil::DeHoge(*b);
  return nlohmann::json::parse(plain.begin(), plain.end(), nullptr, false);
}
std::string Served(const std::string& version) {
  return kContent + "/resources/prd/" + version + "/Android/";
}

// Gives each test an empty storage folder, a development server over the built content and an HTTP
// client living in the engine. Tests call Download for one run, then look at the storage folder.
class ContentDeliveryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(Served(kV1) + "KTMap")) << "the build packs the sample content";
    // State left by an earlier test in the same process is dropped before the paths and hooks of
    // this one are set.
    Lark::SingletonRegistry::Reset();
    Lark::AssetBundleDefine::Configure(data_.Path(), data_.Path() + "/package");
    agent::Hoge::HogeInt = Lark::HogeUtil::HogeInt();
    Lark::DeliveryHost::I().IsAssetBundleMode = [] { return true; };
    Lark::devserver::DevServer::Options o;
    o.content_dir = kContent;
    o.state_dir = state_.Path();
    server_ = std::make_unique<Lark::devserver::DevServer>(o);
    server_->AddStandardModules();
    ASSERT_TRUE(server_->Start().ok());
    // The engine owns the client; http_ is a plain pointer that is valid until TearDown resets the
    // engine.
    http_ = &plat::net::HttpClient::InstallInto(*engine_);
  }
  void TearDown() override {
    // The engine goes first, taking the client with it, so the client is gone before the server it
    // talks to stops.
    engine_.reset();
    server_->Stop();
    Lark::SingletonRegistry::Reset();
    agent::Hoge::HogeInt = 0;
  }

  // One whole run: true when finished, false when it failed.
  bool Download(const std::string& version, size_t* listed = nullptr) {
    agent::VersionBasedDownloader dl(*http_);
    // No total cap (a loaded machine may take long for a file); a stall still ends a run.
    dl.RequestTimeouts.total = 0;
    dl.RequestTimeouts.stall = 15;
    // The callbacks below hold references to these two locals, which is one more reason to let
    // outstanding requests end before returning.
    int finished = 0, errors = 0;
    dl.OnDownloadFinished = [&] { ++finished; };
    dl.OnErrorOccured = [&] { ++errors; };
    dl.UnloadAllLoaded = [] { Lark::AssetBundleResources::I().UnloadAll(false); };
    dl.UnloadManifestBundle = [] { Lark::AssetBundleResources::I().UnloadManifestBundle(); };
    dl.Initialize(version, server_->BaseUrl() + "resources/prd/");
    // Initialize works across frames, so the engine is pumped until the list is ready or an error
    // comes. A failure at this stage, such as a bad manifest, ends the run before any bundle is
    // asked for.
    EXPECT_TRUE(Lark::test::PumpUntil(
        [&] { return dl.State() == agent::DownlaoderState::IsReady || errors > 0; }));
    if (errors > 0) return false;
    // Read before the start, while the list still stands for the whole difference between the
    // local and the served version.
    if (listed) *listed = dl.DownloadList.size();
    dl.StartDownloadProcess();
    // One error is not the end of a run: other files may still be on their way, so a failed run is
    // waited out until nothing is in flight.
    EXPECT_TRUE(Lark::test::PumpUntil(
        [&] { return finished > 0 || (errors > 0 && http_->InFlight() == 0); }));
    // Two more frames give a late callback the chance to arrive; an error counted here still turns
    // a finished run into a failed one.
    engine_->StepFrames(2);
    return finished > 0 && errors == 0;
  }

  std::string Root() { return Lark::AssetBundleDefine::StorageRootPath(); }

  // Every stored bundle matches the entry of one of the published versions; nothing is a
  // leftover temporary file.
  void ExpectNothingCorrupt() {
    auto v1 = Md5Manifest(Served(kV1) + "KTMap");
    auto v2 = Md5Manifest(Served(kV2) + "KTMap");
    for (auto& e : fs::recursive_directory_iterator(Root())) {
      if (!e.is_regular_file()) continue;
      std::string rel = fs::relative(e.path(), Root()).generic_string();
      // Received parts and temporaries wait in their own folder, under no bundle's name.
      if (rel.starts_with(agent::Define::PartialFileDirectoryName)) continue;
      EXPECT_FALSE(rel.ends_with(".tmp") || rel.ends_with(".part")) << rel;
      // The two manifests are not listed as bundles, so they have no entry to be compared with.
      if (rel == "Map" || rel == "KTMap") continue;
      auto b = plat::res::ReadFile(e.path().string());
      // Rebuilds the manifest's own form of an entry, hex digest, comma, size: a file of 1024
      // bytes gives its MD5 followed by ",1024".
      std::string entry =
          agent::RuntimeUtil::Md5Hex(b->data(), b->size()) + "," + std::to_string(b->size());
      // Either version will do, because a failed update may leave finished files of the new
      // version beside old ones. The contains test comes first, since indexing a mutable JSON
      // object with an unknown key would add that key.
      bool known = (v1.contains(rel) && v1[rel] == entry) || (v2.contains(rel) && v2[rel] == entry);
      EXPECT_TRUE(known) << rel << " holds bytes of no published version";
    }
  }

  Lark::test::TempDir data_, state_;
  std::unique_ptr<plat::Engine> engine_ = std::make_unique<plat::Engine>();
  std::unique_ptr<Lark::devserver::DevServer> server_;
  plat::net::HttpClient* http_ = nullptr;
};

TEST_F(ContentDeliveryTest, DownloadsAVersionAndLoadsByPath) {
  size_t listed = 0;
  ASSERT_TRUE(Download(kV1, &listed));
  // Storage starts empty, so the difference is the complete manifest, one download for each entry.
  EXPECT_EQ(listed, Md5Manifest(Served(kV1) + "KTMap").size());
  // The local MD5 manifest is plain JSON equal to the served one.
  auto local = plat::res::ReadFile(Root() + "KTMap");
  ASSERT_TRUE(local);
  EXPECT_EQ(nlohmann::json::parse(local->begin(), local->end()),
            Md5Manifest(Served(kV1) + "KTMap"));

  auto& dl = Lark::AssetBundleResources::I();
  dl.Initialize();
  ASSERT_TRUE(dl.Initialized);
  auto popup = Lark::KTResourceCommon::LoadPrefab("Prefabs/UI/Sample/DeliveryCheck",
                                                  Lark::AssetLoadType::DL);
  ASSERT_TRUE(popup);
  EXPECT_NE(std::string(popup->begin(), popup->end()).find("okButton"), std::string::npos);
  // Its image came along as a dependency.
  EXPECT_TRUE(dl.LoadedABCache->count("images/common/btn_ok__ktd"));
  // Callers use the mixed-case asset path without a suffix, while the bundle is stored in lower
  // case with __ktd at the end.
  auto png = Lark::KTResourceCommon::LoadTexture("Images/Common/btn_ok", Lark::AssetLoadType::DL);
  ASSERT_TRUE(png);
  // A PNG file starts with the byte 0x89 and then the letters PNG, so index 1 holds the P.
  EXPECT_EQ((*png)[1], 'P');
}

TEST_F(ContentDeliveryTest, SecondVersionFetchesOnlyWhatChanged) {
  ASSERT_TRUE(Download(kV1));
  size_t listed = 0;
  ASSERT_TRUE(Download(kV2, &listed));
  EXPECT_EQ(listed, 3u) << "two changed files and one new one";
  ExpectNothingCorrupt();
  EXPECT_TRUE(fs::exists(Root() + "images/common/btn_cancel__ktd"));
}

// Whatever goes wrong, nothing corrupt is saved and the previous manifests stay in place; the
// next clean run completes the version.
TEST_F(ContentDeliveryTest, FaultsNeverLeaveCorruptFilesOrHalfManifests) {
  // A complete first version is the baseline: its two manifests are what each failed update has to
  // leave untouched.
  ASSERT_TRUE(Download(kV1));
  const auto map_before = plat::res::ReadFile(Root() + "Map");
  const auto md5_before = plat::res::ReadFile(Root() + "KTMap");
  const std::string base = "/resources/prd/" + kV2 + "/Android/";
  struct Case {
    const char* name;
    std::string path;
    Fault fault;
  };
  const Case cases[] = {
      {"a 500", base + "images/common/btn_ok__ktd", {FaultKind::Status, 500, -1}},
      {"a truncated body", base + "scenario/ren_c1_s1__ktd", {FaultKind::Truncate, -1, -1}},
      {"a wrong MD5", base + "images/common/btn_ok__ktd", {FaultKind::Corrupt, 0, -1}},
      {"an empty body", base + "images/common/btn_cancel__ktd", {FaultKind::Empty, 0, -1}},
      {"a reset", base + "images/common/btn_cancel__ktd", {FaultKind::Reset, 0, -1}},
      {"a broken MD5 manifest", base + "KTMap", {FaultKind::Corrupt, 0, -1}},
      {"no engine manifest", base + "Map", {FaultKind::Status, 404, -1}},
  };
  for (const auto& c : cases) {
    // Clearing first keeps one fault active at a time, so a failure belongs to the case named in
    // the message.
    server_->faults().ClearAll();
    server_->faults().Set(c.path, c.fault);
    // Storage is not reset between cases. The image btn_ok is hit by the first and the third case,
    // and the third can fail on it only if the first did not settle that file.
    EXPECT_FALSE(Download(kV2)) << c.name;
    EXPECT_EQ(plat::res::ReadFile(Root() + "Map"), map_before) << c.name;
    EXPECT_EQ(plat::res::ReadFile(Root() + "KTMap"), md5_before) << c.name;
    ExpectNothingCorrupt();
  }
  server_->faults().ClearAll();
  size_t listed = 0;
  ASSERT_TRUE(Download(kV2, &listed));
  // The list comes from comparing manifests, not from looking at the files: bundles that arrived
  // during failed runs are still counted, because KTMap stayed at the first version.
  EXPECT_EQ(listed, 3u) << "the diff is still against the last complete run";
  EXPECT_EQ(Md5Manifest(Served(kV2) + "KTMap"),
            nlohmann::json::parse(*plat::res::ReadFile(Root() + "KTMap")));
}

}  // namespace
}  // namespace Lark::test
