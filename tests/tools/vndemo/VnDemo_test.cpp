// Scenes played as `lark --story` plays them, with the game's resources: to their end, and,
// for a writer, reloaded when a sheet is saved.
#include "tools/vndemo/VnDemo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/res/ResourceSource.h"
#include "platform/ui/Components.h"
#include "platform/ui/SceneManager.h"
#include "support/OutgameFixture.h"
#include "support/TempDir.h"
#include "support/VnFixture.h"
#include "tools/vnlint/Lint.h"

namespace fs = std::filesystem;

namespace Lark::test {
namespace {

const std::string kScenarios = std::string(LARK_TEST_SOURCE_DIR) + "/content/scenario";
const std::vector<std::string> kResources = {
    std::string(LARK_TEST_SOURCE_DIR) + "/content/resources",
    std::string(LARK_TEST_BINARY_DIR) + "/generated/resources"};

// Some loads are quiet about a missing file (a skeleton's part picture), so the loader itself
// notes every path it could not serve.
class VnDemoTest : public Lark::test::OutgameFixture {
 protected:
  void SetUp() override {
    OutgameFixture::SetUp();
    auto sources = std::make_shared<std::vector<plat::res::FolderSource>>();
    for (const auto& r : kResources) sources->emplace_back(r);
    plat::res::SetLoader([this, sources](std::string_view path, plat::res::AssetType type) {
      for (auto& s : *sources) {
        if (auto b = s.Read(path, type)) return b;
      }
      missing_.emplace_back(path);
      return std::optional<plat::res::Bytes>();
    });
  }
  bool Visible(const char* name) {
    plat::ui::Node* n = world_->Find(name);
    return n && n->ActiveInHierarchy();
  }
  // Reads on as a player would: taps the page, takes the first option of every choice.
  bool PlayToTheEnd(double seconds) {
    for (double t = 0; t < seconds; t += 2.0 / 60) {
      Frames(2);
      if (Visible("storyEnd")) return true;
      const char* target = Visible("option0") ? "option0" : "tapArea";
      if (auto* b = world_->Find(target)->Get<plat::ui::Button>()) b->Press();
    }
    return false;
  }
  std::vector<std::string> missing_;
};

// Each brother's first scene, the last scene of his story and the last scenes of both endings.
TEST_F(VnDemoTest, EachBrothersFirstAndLastScenesPlayToTheirEnd) {
  for (int brother = 1; brother <= 6; ++brother) {
    for (const char* scene : {"_c1_s1", "_c7_s5", "_c8_s5", "_c9_s5"}) {
      const std::string label = std::to_string(brother) + scene;
      Lark::vndemo::Register(*world_, {kScenarios, label, false, kResources});
      ASSERT_TRUE(world_->Scenes().LoadNow("VnDemo")) << label;
      EXPECT_TRUE(PlayToTheEnd(600)) << label << " did not end";
      EXPECT_EQ(Problems(), std::vector<std::string>{}) << label;
      EXPECT_EQ(missing_, std::vector<std::string>{}) << label;
    }
  }
}

TEST_F(VnDemoTest, ThePrologueShowsItsBrothersAndEnds) {
  Lark::vndemo::Register(*world_, {kScenarios, "prologue", false, kResources});
  ASSERT_TRUE(world_->Scenes().LoadNow("VnDemo"));
  Headless();
  ASSERT_EQ(Script("frames 5\n"
                   "wait-for-text 春。 5\n"
                   "tap autoToggle\n"
                   "wait-for choices 60\n"
                   "tap-text 任せてください\n"
                   "wait-for-text 兄貴、誰それ 90\n"
                   "expect-visible ren\n"
                   "expect-visible sho\n"
                   "wait-for storyEnd 90\n"),
            0);
  int w = 0, h = 0;
  Headless().Capture(&w, &h);  // frames are drawn only when looked at
  EXPECT_EQ(Problems(), std::vector<std::string>{});
  EXPECT_EQ(missing_, std::vector<std::string>{});
}

// A writer's desk: a set of their own, watched.
class VnDemoWatchTest : public VnDemoTest {
 protected:
  void SetUp() override {
    VnDemoTest::SetUp();
    dir_ = tmp_.Path();
    std::string labels = "Command|Arg1|Text\n";
    for (const auto& l : Lark::pack::RequiredLabels()) {
      bool first = l.compare(l.size() - 3, 3, "_s1") == 0;
      labels += "*" + l + "\n" + (first ? "ShowTitle\n" : "") + "||x\nEnd\n";
    }
    Write("index.tsv", "Sheet\tKind\nParam\tParam\nstory\tScenario\ndraft\tScenario\n");
    Write("Param.tsv",
          "Name|Type|Value\nplayer_first_name|String|ハル\nplayer_last_name|String|星野\n");
    Write("story.tsv", labels);
  }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary | std::ios::trunc) << Tsv(text);
  }
  std::string LintText() {
    plat::ui::Node* n = world_->Find("lintText");
    return n && n->ActiveInHierarchy() ? n->Get<plat::ui::Text>()->text : "";
  }
  TempDir tmp_;
  fs::path dir_;
};

TEST_F(VnDemoWatchTest, ASavedSheetReplaysTheLabelOrListsItsProblems) {
  Write("draft.tsv", "Command|Arg1|Text\n*draft\n|レン丸|最初の台詞。\n|レン丸|次の台詞。\nEnd\n");
  Lark::vndemo::Register(*world_, {dir_.string(), "draft", true, kResources});
  ASSERT_TRUE(world_->Scenes().LoadNow("VnDemo"));
  Headless();
  ASSERT_EQ(Script("wait-for-text 最初の台詞。 5\ntap tapArea\ntap tapArea\n"
                   "wait-for-text 次の台詞。 5\n"),
            0);

  // A slip: the window lists it, and the story stays where it was.
  Write("draft.tsv", "Command|Arg1|Text\n*draft\n|レン丸|最初の台詞。\nDance\nEnd\n");
  Run(1.5);
  EXPECT_NE(LintText().find("draft:4:1 (Command): unknown command 'Dance'"), std::string::npos)
      << LintText();
  EXPECT_EQ(Script("expect-screen-text 次の台詞。\n"), 0);

  // Fixed: the label plays again from its start, in its new words, and the list is gone.
  Write("draft.tsv", "Command|Arg1|Text\n*draft\n|レン丸|書き直した台詞。\nEnd\n");
  Run(1.5);
  EXPECT_EQ(Script("wait-for-text 書き直した台詞。 5\n"), 0);
  EXPECT_EQ(LintText(), "");
  EXPECT_EQ(missing_, std::vector<std::string>{});
}

}  // namespace
}  // namespace Lark::test
