/*
 * Checks which collection stills are open for the endings a player has cleared, and how the viewer
 * shares a still and tidies up after it. The chosen picture travels through
 * StillViewScreen::SelectedTexturePath(), one string that outlives the screens: a collection cell
 * writes it when pressed, the viewer shows it, and leaving the viewer empties it. The share tests
 * fill that string themselves before preparing the viewer. The fixture's device records the share
 * call and keeps the close callback, so a test decides when the sheet closes and with what result.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "game/StoryProgressService.h"
#include "outgame/collect/CollectScreen.h"
#include "outgame/collect/StillShare.h"
#include "outgame/collect/StillViewScreen.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Components.h"
#include "support/HomeFixture.h"
#include "support/TestDevice.h"

namespace Lark::test {
namespace {

namespace fs = std::filesystem;

using CollectionTest = HomeFixture;

// The cells come in tree order, so callers match them by CharaId and Root instead of by index.
std::vector<SelectableStil*> Stills(plat::ui::Node& root) {
  std::vector<SelectableStil*> out;
  root.GetInChildren(out);
  return out;
}

TEST_F(CollectionTest, AStillOpensOnlyOnceItsEndingWasClearedWithThatBrother) {
  struct Case {
    int brother;
    Ending cleared;  // None: nothing cleared
  };
  // Each way of clearing is covered: nothing, one ending or the other, and All. Brother 2 has only
  // Neet, so his Neet cell opens and his Star cell stays locked, while brother 4 gets both.
  const Case cases[] = {{1, Ending::None}, {2, Ending::Neet}, {3, Ending::Star},
                        {4, Ending::All},  {5, Ending::Neet}, {6, Ending::Star}};
  for (const auto& c : cases)
    if (c.cleared != Ending::None) Story().SetClearStates(c.brother, c.cleared);
  // A new lap of brother 4's story does not lock his stills again.
  Story().GetPlayerStoryStateEntity(4).CountOfLap = 2;

  auto& root = View("Prefabs/UI/Outgame/CollectScreen");
  Frames(1);
  const auto stills = Stills(root);
  // Six brothers with two endings each.
  ASSERT_EQ(stills.size(), 12u);
  for (const auto& c : cases) {
    for (Ending kind : {Ending::Neet, Ending::Star}) {
      SelectableStil* s = nullptr;
      for (auto* e : stills)
        if (e->CharaId == c.brother && e->Root == kind) s = e;
      ASSERT_NE(s, nullptr) << c.brother;
      const bool open = c.cleared == kind || c.cleared == Ending::All;
      const std::string what = std::to_string(c.brother) + "/" + std::to_string(ToInt(kind));
      EXPECT_EQ(s->Unlocked(), open) << what;
      EXPECT_EQ(s->SelectButton->interactable, open) << what;
      EXPECT_EQ(s->LockIcon->ActiveSelf(), !open) << what;
      // A locked cell gives an empty path, not merely a covered picture, and its sprite must be
      // equally empty.
      EXPECT_EQ(s->StillPath(), open ? "larkStory/Texture/Event/still_chara0" +
                                           std::to_string(c.brother) + "_" +
                                           std::to_string(ToInt(kind))
                                     : "")
          << what;
      EXPECT_EQ(s->Still->sprite, s->StillPath()) << what;
      // The path survives from one press to the next. Without this reset, a locked cell would be
      // compared with what the last open cell left behind.
      StillViewScreen::SelectedTexturePath().clear();
      s->SelectButton->Press();
      EXPECT_EQ(StillViewScreen::SelectedTexturePath(), s->StillPath()) << what;
    }
  }
  // Cleared while the collection was away: open the next time it shows.
  Story().SetClearStates(1, Ending::Star);
  // Brother 1 had nothing cleared when the cells were first set up. Hiding and showing the root
  // must make them read the clear state again, which opens his Star cell and leaves Neet locked.
  root.SetActive(false);
  root.SetActive(true);
  Frames(1);
  for (auto* e : Stills(root)) {
    if (e->CharaId == 1) {
      EXPECT_EQ(e->Unlocked(), e->Root == Ending::Star);
    }
  }
  // Every brother's picture is there.
  for (int i = 1; i <= 6; ++i) {
    auto* img = root.Find("list/Content/chara" + std::to_string(i) + "/charaImage");
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->Get<plat::ui::Image>()->sprite, "Images/Common/charaImg_0" + std::to_string(i));
  }
}

class StillShareTest : public HomeFixture {
 protected:
  // The path has to be set before OnPrepareShow, which is called by hand here. The returned
  // reference lives only as long as the viewer's node.
  StillViewScreen& Viewer(const std::string& still) {
    StillViewScreen::SelectedTexturePath() = still;
    auto& root = View("Prefabs/UI/Outgame/StillViewScreen");
    Frames(1);
    auto* v = root.Get<StillViewScreen>();
    v->OnPrepareShow();
    return *v;
  }
  // With the error code, a cache folder that cannot be opened gives an empty list instead of an
  // exception.
  std::vector<fs::path> CacheFiles() const {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(device_->CacheDir(), ec)) out.push_back(e.path());
    return out;
  }
};

TEST_F(StillShareTest, TheSharedPngLeavesTheCacheWhenTheSheetClosesWhateverThePlayerDid) {
  for (bool completed : {true, false}) {
    // The device serves both passes, so its record is emptied to let each pass expect exactly one
    // call.
    device_->calls.clear();
    auto& v = Viewer("larkStory/Texture/Event/still_chara03_2");
    EXPECT_EQ(v.BG->sprite, "larkStory/Texture/Event/still_chara03_2");
    v.DLButton->Press();
    ASSERT_TRUE(v.Sharing());
    const auto files = CacheFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].extension(), ".png");
    EXPECT_EQ(files[0].stem().string().size(), 14u);  // yyyyMMddHHmmss
    // Binary mode keeps the line-end bytes of the PNG signature as they are on disk.
    std::ifstream in(files[0], std::ios::binary);
    std::string head(8, '\0');
    in.read(head.data(), 8);
    EXPECT_EQ(head, "\x89PNG\r\n\x1a\n");
    ASSERT_EQ(device_->calls.size(), 1u);
    EXPECT_EQ(device_->calls[0], "share  " + files[0].string());
    // A second tap while the sheet is open shares nothing more.
    v.DLButton->Press();
    EXPECT_EQ(device_->calls.size(), 1u);

    ASSERT_TRUE(device_->share_closed);
    // The callback is moved out first, so the function being run is not the one stored in the
    // device.
    auto closed = std::move(device_->share_closed);
    closed(plat::os::ShareResult{completed, completed ? "save" : "", ""});
    EXPECT_FALSE(fs::exists(files[0])) << completed;
    EXPECT_FALSE(v.Sharing());
    EXPECT_EQ(v.AlertAnimator->CurrentState(), StillViewScreen::kAlertState) << completed;
    // The next pass builds its own viewer, so this one is removed and given a frame to go.
    plat::ui::Node::Destroy(&v.GetNode());
    Frames(1);
  }
  // The message is evaluated only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(Warnings().empty()) << Warnings().front();
}

TEST_F(StillShareTest, AStillThatCannotBeReadOpensNoSheetButStillShowsTheNotice) {
  auto& v = Viewer("larkStory/Texture/Event/still_chara09_1");
  // A missing picture leaves the background blank. The path is then put back by hand so that the
  // press reaches the failing read.
  EXPECT_EQ(v.BG->sprite, "");
  v.BG->sprite = "larkStory/Texture/Event/still_chara09_1";  // as if it went missing since
  v.DLButton->Press();
  EXPECT_TRUE(device_->calls.empty());
  EXPECT_TRUE(CacheFiles().empty());
  EXPECT_FALSE(v.Sharing());
  EXPECT_EQ(v.AlertAnimator->CurrentState(), StillViewScreen::kAlertState);
  EXPECT_GE(ErrorCount(), 1);
}

TEST(StillShareName, IsTheLocalTimeToTheSecond) {
  EXPECT_EQ(StillShare::FileName({2026, 1, 2, 3, 4, 5}), "20260102030405.png");
  EXPECT_EQ(StillShare::FileName({2024, 12, 31, 23, 59, 59}), "20241231235959.png");
}

TEST_F(StillShareTest, LeavingTheViewerForgetsItsStill) {
  auto& v = Viewer("larkStory/Texture/Event/still_chara01_1");
  EXPECT_EQ(v.Shown(), "larkStory/Texture/Event/still_chara01_1");
  v.GetNode().SetActive(false);
  EXPECT_EQ(StillViewScreen::SelectedTexturePath(), "");
  // Hiding clears the path, so the next still must be chosen after that and before OnPrepareShow.
  StillViewScreen::SelectedTexturePath() = "larkStory/Texture/Event/still_chara02_2";
  v.GetNode().SetActive(true);
  v.OnPrepareShow();
  EXPECT_EQ(v.BG->sprite, "larkStory/Texture/Event/still_chara02_2");
}

}  // namespace
}  // namespace Lark::test
