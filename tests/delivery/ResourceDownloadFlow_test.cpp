// The title's content download through the whole start-up: the size asked, the files fetched
// while the prologue plays or before the home screen, the version recorded, and every failure
// answered with the network error popup and a retry that completes.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "app/KTGameManager.h"
#include "data/KTDataManager.h"
#include "data/LarkStoreParam.h"
#include "delivery/AssetBundleDefine.h"
#include "delivery/HogeUtil.h"
#include "delivery/agent/RuntimeUtil.h"
#include "game/TutorialService.h"
#include "lark/BuildSettings.h"
#include "platform/core/Engine.h"
#include "platform/res/ResourceSource.h"
#include "platform/ui/Components.h"
#include "platform/ui/Node.h"
#include "platform/ui/SceneManager.h"
#include "platform/ui/World.h"
#include "platform/vn/ScenarioEngine.h"
#include "story/StoryStarter.h"
#include "support/StartupFixture.h"
#include "support/TempDir.h"
#include "tools/pack/BundlePacker.h"

namespace Lark::test {
namespace {

namespace fs = std::filesystem;

const std::string kVersionRoot = "/resources/prd/1.0.0/Android/";

class DownloadFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(src_ / "Texts");
    for (const char* n : {"a", "b", "c"})
      std::ofstream(src_ / ("Texts/" + std::string(n) + ".txt")) << "text " << n;
    Lark::pack::PackOptions o;
    o.sources = {src_.Path()};
    o.out = served_ / "1.0.0/Android";
    o.key = Lark::build::kAbCryptKey;
    ASSERT_TRUE(Lark::pack::PackBundles(o));
    f_.download = true;
    f_.ServeResources(served_.Path());
  }

  std::string Root() { return Lark::AssetBundleDefine::StorageRootPath(); }
  std::string Recorded() { return KD::M().PlayerEntity.Peek().CurrentResourceVersion; }
  bool PopupShows(const std::string& part) {
    return f_.Pump([&] { return f_.TopPopupText().find(part) != std::string::npos; });
  }
  // Tap to start as a player of `phase`, up to the size popup.
  void StartAs(TutorialPhase phase) {
    f_.Launch();
    ASSERT_TRUE(f_.ReachTitle());
    LarkStoreParam::SetTutorialPhase(ToInt(phase));
    ASSERT_TRUE(f_.Press("tapToStart"));
  }
  // Every stored bundle holds the bytes its local manifest entry names.
  void ExpectStoredAsListed() {
    auto text = plat::res::ReadFile(Root() + "KTMap");
    ASSERT_TRUE(text);
    auto local = nlohmann::json::parse(text->begin(), text->end(), nullptr, false);
    ASSERT_TRUE(local.is_object());
    EXPECT_EQ(local.size(), 3u);
    for (const auto& [path, entry] : local.items()) {
      auto b = plat::res::ReadFile(Root() + path);
      ASSERT_TRUE(b) << path;
      EXPECT_EQ(halcyon::AssetBundleAgent::RuntimeUtil::Md5Hex(b->data(), b->size()) + "," +
                    std::to_string(b->size()),
                entry.get<std::string>());
    }
  }

  TempDir src_, served_;
  StartupFixture f_;
};

TEST_F(DownloadFlowTest, AFirstStartAsksTheSizeThenDownloadsWhileTheProloguePlays) {
  StartAs(TutorialPhase::None);
  ASSERT_TRUE(PopupShows("追加データ"));
  // Three small bundles: the bytes shown as whole megabytes, rounded up.
  EXPECT_EQ(f_.TopPopupText(), "追加データをダウンロードします\n（1MB）\nよろしいですか？");
  EXPECT_EQ(Recorded(), "0");
  ASSERT_TRUE(f_.Press("yesButton"));
  ASSERT_TRUE(f_.Pump([&] { return f_.World().Scenes().Current() == "Story"; }))
      << "the first-time player goes on to the prologue at once";
  ASSERT_TRUE(f_.Pump([&] { return Recorded() == "1.0.0"; }));
  ExpectStoredAsListed();
  EXPECT_EQ(f_.Requests(kVersionRoot + "Map"), 1) << "the prologue downloads the title's list";
  EXPECT_FALSE(fs::exists(Lark::AssetBundleDefine::StorageRootPath() + "___partial"));
}

TEST_F(DownloadFlowTest, DecliningReloadsTheTitleAndTheNextTapAsksAgain) {
  StartAs(TutorialPhase::None);
  ASSERT_TRUE(PopupShows("追加データ"));
  ASSERT_TRUE(f_.Press("noButton"));
  ASSERT_TRUE(f_.ReachTitle());
  EXPECT_EQ(f_.World().Scenes().Current(), "Launch");
  ASSERT_TRUE(f_.Press("tapToStart"));
  ASSERT_TRUE(PopupShows("追加データ"));
  EXPECT_EQ(f_.Requests(kVersionRoot + "Map"), 2) << "both manifests are fetched again";
  EXPECT_EQ(f_.Requests(kVersionRoot + "KTMap"), 2);
  EXPECT_FALSE(fs::exists(Root() + "KTMap"));
}

// A player past the prologue waits at the title; whatever fails, the network error popup
// appears, nothing unchecked is stored, and closing it retries until the download completes.
TEST_F(DownloadFlowTest, EveryFailureShowsThePopupAndTheRetryCompletes) {
  // The bundle the failing cases break: the first in the manifest.
  const std::string file = kVersionRoot + "texts/a__ktd";
  const auto not_an_object = Lark::HogeUtil::DeHoge(std::vector<uint8_t>{'[', '1', ']'});
  struct Case {
    const char* name;
    std::string path;
    PathFault fault;
    bool asks_first;  // the size popup comes before the failure
  } cases[] = {
      {"no engine manifest", kVersionRoot + "Map", {.status = 404}, false},
      {"an MD5 manifest that is not an object",
       kVersionRoot + "KTMap",
       {.body = std::string(not_an_object.begin(), not_an_object.end())},
       false},
      {"an empty MD5 manifest", kVersionRoot + "KTMap", {.empty = true}, false},
      {"a file the server does not have", file, {.status = 404}, true},
      {"a 500", file, {.status = 500}, true},
      {"an HTML page for a file", file, {.body = "<html><body>maintenance</body></html>"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(f_.DataDir());
    f_.ClearFaults();
    f_.SetFault(c.path, c.fault);
    StartAs(TutorialPhase::Home);
    if (c.asks_first) {
      ASSERT_TRUE(PopupShows("追加データ"));
      ASSERT_TRUE(f_.Press("yesButton"));
    }
    ASSERT_TRUE(PopupShows("通信"));
    EXPECT_FALSE(fs::exists(Root() + "KTMap"));
    EXPECT_FALSE(fs::exists(Root() + "texts/a__ktd"));
    EXPECT_EQ(Recorded(), "0");
    f_.ClearFaults();
    ASSERT_TRUE(f_.Press("closeButton"));
    // A failed manifest prepares again and asks again; a failed file goes on at once.
    if (!c.asks_first) {
      ASSERT_TRUE(PopupShows("追加データ"));
      ASSERT_TRUE(f_.Press("yesButton"));
    }
    ASSERT_TRUE(f_.Pump([&] { return f_.Initialized(); })) << "on to the home screen";
    EXPECT_EQ(Recorded(), "1.0.0");
    ExpectStoredAsListed();
  }
}

// The game compares whole "hash,size" entries: the same pair again downloads nothing and asks
// nothing, yet saves both manifests; a size changed alone is a change.
TEST_F(DownloadFlowTest, TheDiffComparesWholeEntries) {
  StartAs(TutorialPhase::Home);
  ASSERT_TRUE(PopupShows("追加データ"));
  ASSERT_TRUE(f_.Press("yesButton"));
  ASSERT_TRUE(f_.Pump([&] { return f_.Initialized(); }));
  const std::string a = kVersionRoot + "texts/a__ktd", b = kVersionRoot + "texts/b__ktd";
  ASSERT_EQ(f_.Requests(a), 1);

  // The engine manifest gone: a download is due, and the MD5 manifests agree.
  fs::remove(Root() + "Map");
  StartAs(TutorialPhase::Home);
  ASSERT_TRUE(f_.Pump([&] { return f_.Initialized(); }));
  EXPECT_EQ(f_.TopPopupText(), "");
  EXPECT_TRUE(fs::exists(Root() + "Map")) << "saved again";
  EXPECT_EQ(f_.Requests(a), 1);

  auto text = plat::res::ReadFile(Root() + "KTMap");
  auto local = nlohmann::json::parse(text->begin(), text->end());
  std::string entry = local["texts/b__ktd"];
  const auto comma = entry.find(',');
  local["texts/b__ktd"] =
      entry.substr(0, comma + 1) + std::to_string(std::stoi(entry.substr(comma + 1)) + 1);
  std::ofstream(Root() + "KTMap", std::ios::trunc) << local.dump();
  fs::remove(Root() + "Map");
  StartAs(TutorialPhase::Home);
  ASSERT_TRUE(PopupShows("追加データ"));
  ASSERT_TRUE(f_.Press("yesButton"));
  ASSERT_TRUE(f_.Pump([&] { return f_.Initialized(); }));
  EXPECT_EQ(f_.Requests(b), 2);
  EXPECT_EQ(f_.Requests(a), 1);
  ExpectStoredAsListed();
}

// The player reading the prologue sees no popup: a failed download tries again quietly from
// where it stopped, and one that keeps failing lets the prologue go (the version unrecorded,
// so the next start at the title downloads the rest).
TEST_F(DownloadFlowTest, ThePrologueRetriesQuietlyThenLetsGo) {
  for (const bool recovers : {true, false}) {
    SCOPED_TRACE(recovers ? "the server recovers" : "the server stays broken");
    fs::remove_all(f_.DataDir());
    f_.ClearFaults();
    const int asked_before = f_.Requests(kVersionRoot + "texts/b__ktd");
    StartAs(TutorialPhase::None);
    ASSERT_TRUE(PopupShows("追加データ"));
    f_.SetFault(kVersionRoot + "texts/b__ktd", {.status = 503});
    ASSERT_TRUE(f_.Press("yesButton"));
    ASSERT_TRUE(f_.Pump([&] { return f_.World().Scenes().Current() == "Story"; }));
    ASSERT_TRUE(f_.Pump([&] { return f_.Requests(kVersionRoot + "texts/b__ktd") > asked_before; }));
    auto* story = f_.Find("Story");
    auto* starter = story ? story->Get<StoryStarter>() : nullptr;
    ASSERT_NE(starter, nullptr);
    if (recovers) {
      f_.ClearFaults();
      ASSERT_TRUE(f_.Pump([&] { return Recorded() == "1.0.0"; }, 30));
      ExpectStoredAsListed();
    } else {
      // The first try and three retries, then nothing more.
      ASSERT_TRUE(f_.Pump([&] { return !starter->CanShowLoading; }, 40));
      f_.GetEngine().StepFrames(30);
      EXPECT_EQ(f_.Requests(kVersionRoot + "texts/b__ktd") - asked_before, 4);
      EXPECT_EQ(Recorded(), "0");
    }
    EXPECT_FALSE(starter->CanShowLoading) << "the prologue does not wait for ever";
    EXPECT_EQ(f_.TopPopupText(), "") << "no popup while the story plays";
  }
}

// A player who reaches the prologue's end before its download has finished waits on the
// download's screen, with the progress it has had all along, through a quiet retry too, and
// goes on to the home screen once the last file is in.
TEST_F(DownloadFlowTest, APrologueEndingBeforeItsDownloadShowsTheProgressUntilTheEnd) {
  struct Case {
    const char* name;
    PathFault held;  // what keeps the last file from arriving
  };
  // Each failed try of the held file takes a while, so the story can end between them.
  const Case cases[] = {{"a slow file", {.delay = 2}},
                        {"a failed file", {.status = 503, .delay = 1.5}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(f_.DataDir());
    f_.ClearFaults();
    const std::string held = kVersionRoot + "texts/b__ktd";
    const int asked_before = f_.Requests(held);
    StartAs(TutorialPhase::None);
    ASSERT_TRUE(PopupShows("追加データ"));
    f_.SetFault(held, c.held);
    ASSERT_TRUE(f_.Press("yesButton"));
    ASSERT_TRUE(f_.Pump([&] { return f_.World().Scenes().Current() == "Story"; }));
    auto* starter = f_.Find("Story") ? f_.Find("Story")->Get<StoryStarter>() : nullptr;
    ASSERT_NE(starter, nullptr);
    auto* found = f_.Find("Story/loading");
    ASSERT_NE(found, nullptr);
    plat::ui::NodeRef loading = found->Ref();
    auto text = [&](const char* name) {
      return loading.Get()->FindDeep(name)->Get<plat::ui::Text>()->text;
    };
    ASSERT_TRUE(f_.Pump([&] { return text("progressCountText") == "2/3"; }));
    EXPECT_FALSE(loading.Get()->ActiveSelf()) << "hidden while the story plays";

    ASSERT_TRUE(f_.Pump([&] { return starter->Engine() && starter->Engine()->IsStarted(); }));
    starter->Engine()->EndScenario();
    ASSERT_TRUE(f_.Pump([&] { return loading.Get()->ActiveInHierarchy(); }));
    EXPECT_EQ(text("progressCountText"), "2/3");
    EXPECT_EQ(text("progressPercentageText"), "67%");
    EXPECT_EQ(f_.Find("Story")->Children().back().get(), loading.Get())
        << "drawn over the story's end mark";
    // From here the screen shows until the last file is in.
    bool hidden_early = false;
    auto watch = [&](const std::function<bool()>& until) {
      return f_.Pump(
          [&] {
            if (loading && !loading.Get()->ActiveInHierarchy() && Recorded() != "1.0.0")
              hidden_early = true;
            return until();
          },
          30);
    };
    if (c.held.status) {
      // Two tries fail; the next quiet retry gets the file.
      ASSERT_TRUE(watch([&] { return f_.Requests(held) - asked_before >= 2; }));
      f_.ClearFaults();
    }
    ASSERT_TRUE(watch([&] { return f_.World().Scenes().Current() == "Outgame"; }));
    EXPECT_FALSE(hidden_early);
    EXPECT_EQ(Recorded(), "1.0.0");
    ExpectStoredAsListed();
  }
}

// Without both manifests in place the version is not recorded: the next start downloads again
// instead of trusting a set it never finished.
TEST_F(DownloadFlowTest, AVersionIsRecordedOnlyOverSavedManifests) {
  fs::create_directories(f_.DataDir() + "/___data/KTMap/in-the-way");
  StartAs(TutorialPhase::Home);
  ASSERT_TRUE(PopupShows("追加データ"));
  ASSERT_TRUE(f_.Press("yesButton"));
  ASSERT_TRUE(f_.Pump([&] { return f_.Initialized(); })) << "the boot still goes on";
  EXPECT_EQ(Recorded(), "0");
  EXPECT_FALSE(fs::exists(Root() + "Map")) << "the pair is written together or not at all";
}

}  // namespace
}  // namespace Lark::test
