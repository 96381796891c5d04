// A writer's folder watched from the game's story scene: the sheets come from the folder, a saved
// sheet replays the label being read from its start, and a set with problems keeps the story as
// it was and lists them in the window.
#include "story/StorySheetWatch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/DevSettings.h"
#include "game/StoryProgressService.h"
#include "outgame/popup/PopupController.h"
#include "platform/ui/Components.h"
#include "platform/ui/Node.h"
#include "platform/vn/ScenarioEngine.h"
#include "story/StoryStarter.h"
#include "support/StoryFixture.h"
#include "support/VnFixture.h"

namespace Lark::test {
namespace {

std::string Sheet(const std::string& first, const std::string& branch = "もうひとつの道。") {
  return "Command|Arg1|Arg2|Arg3|Arg4|Text\n"
         "*1_c1_s1\n"
         "|||||" +
         first +
         "\n"
         "|||||二行目。\n"
         "Jump|1_c1_s1_more\n"
         "*1_c1_s1_more\n"
         "|||||" +
         branch +
         "\n"
         "|||||その先。\n"
         "End\n";
}

class StorySheetWatchTest : public StoryFixture {
 protected:
  void SetUp() override {
    StoryFixture::SetUp();
    // The built copy the game would read without a writer's folder.
    WriteScenario({{"1_c1", Sheet("組み込みの一行目。")}});
    std::filesystem::copy(content_ / "Scenario", desk_.Path(),
                          std::filesystem::copy_options::recursive);
    Save(Sheet("机の一行目。"));
    DevSettings::Get().scenario_watch_dir = desk_.Path();
    OpenScene(1, 1, 1);
    StoryStarter::SetChapter(1, 1, 1, true);
  }
  // The writer saves the sheet.
  void Save(const std::string& text) { std::ofstream(desk_ / "1_c1.tsv") << Tsv(text); }
  plat::ui::Node* Report() {
    auto* n = FindAny(StorySheetWatch::ReportNode);
    return n && n->ActiveInHierarchy() ? n : nullptr;
  }
  std::string ReportText() {
    auto* n = Report();
    auto* t = n ? n->FindDeep("lintText") : nullptr;
    return t ? t->Get<plat::ui::Text>()->text : "";
  }
  bool Showing(const std::string& text, double seconds = 4) {
    return RunUntil([&] { return Shown().find(text) != std::string::npos; }, seconds);
  }

  TempDir desk_;
};

TEST_F(StorySheetWatchTest, ASavedSheetReplaysTheLabelBeingReadFromItsStart) {
  OpenStory();
  ASSERT_TRUE(Showing("机の一行目。")) << Shown();
  // Read into the second label, then the writer rewrites it.
  ASSERT_TRUE(ReadUntil("もうひとつの道。"));
  Tap();
  Save(Sheet("机の一行目。", "書き直した道。"));
  ASSERT_TRUE(Showing("書き直した道。")) << Shown();
  EXPECT_EQ(Vn()->CurrentLabel(), "1_c1_s1_more");
  EXPECT_EQ(Scene(), "Story");
  EXPECT_EQ(Report(), nullptr);
  // Reloading is no reading: the scene is still being read, and nothing was paid for it.
  ASSERT_NE(Record(1, 1, 1), nullptr);
  EXPECT_EQ(Record(1, 1, 1)->ChapterState, ToInt(ChapterState::NowReading));
  // The story goes on to its end and returns as it would.
  for (int i = 0; i < 20 && !Returned(); ++i) Tap();
  ASSERT_TRUE(RunUntil([&] { return Returned(); }));
}

TEST_F(StorySheetWatchTest, ASetWithProblemsKeepsTheStoryAndListsThemUntilFixed) {
  bool clean = false;
  DevSettings::Get().check_sheets = [&](const std::string& folder) {
    EXPECT_EQ(folder, desk_.Path());
    return clean ? DevSettings::SheetCheck{}
                 : DevSettings::SheetCheck{false, "Not reloaded: 1 problems\n1_c1:3:6 (Text)"};
  };
  // Checked on opening too: with problems the set that loads still plays.
  OpenStory();
  ASSERT_TRUE(Showing("机の一行目。"));
  EXPECT_NE(ReportText().find("Not reloaded"), std::string::npos);
  Save(Sheet("壊れた一行目。"));
  Frames(120);
  EXPECT_EQ(Shown(), "机の一行目。");
  EXPECT_NE(ReportText().find("1_c1:3:6"), std::string::npos);
  // Fixed and saved again: reloaded, and the list goes.
  clean = true;
  Save(Sheet("直した一行目。"));
  ASSERT_TRUE(Showing("直した一行目。")) << Shown();
  EXPECT_EQ(Report(), nullptr);
}

TEST_F(StorySheetWatchTest, ASheetThatDoesNotLoadWaitsForTheFixInsteadOfLeaving) {
  Save("Command|Arg1|Text\n*1_c1_s1\nJump|nowhere\nEnd\n");
  OpenStory();
  Frames(60);
  EXPECT_EQ(Scene(), "Story");
  EXPECT_FALSE(PopupController::Existing() && PopupController::Existing()->HasPopup());
  EXPECT_NE(ReportText().find("Not loaded"), std::string::npos) << ReportText();
  Save(Sheet("直した一行目。"));
  ASSERT_TRUE(Showing("直した一行目。")) << Shown();
  EXPECT_EQ(Report(), nullptr);
}

}  // namespace
}  // namespace Lark::test
