// The home scene's brothers played as a player would, headless: arrows and swipes change the
// brother, a tap plays his reaction with its bubble; a screenshot of each brother.
#include <gtest/gtest.h>

#include "outgame/chara/HomeCharaSelector.h"
#include "outgame/chara/SkeletonAnimController.h"
#include "platform/ui/SceneManager.h"
#include "support/OutgameFixture.h"
#include "tools/demo/Demo.h"

namespace Lark::test {
namespace {

class HomeDemoTest : public OutgameFixture {
 protected:
  // The order matters: the demo scenes are registered before one is loaded by name, and two frames
  // run before the selector is looked for in the tree.
  void SetUp() override {
    OutgameFixture::SetUp();
    Lark::demo::Register();
    ASSERT_TRUE(world_->Scenes().LoadNow("DemoHome"));
    Headless();
    Frames(2);
    std::vector<HomeCharaSelector*> found;
    world_->Roots().front()->GetInChildren(found);
    ASSERT_FALSE(found.empty());
    selector_ = found.front();
  }
  // Points into the scene's node tree and does not own the selector; it is good only while that
  // scene stays loaded.
  HomeCharaSelector* selector_ = nullptr;
};

TEST_F(HomeDemoTest, ArrowsSwipesAndTapsAsAPlayerWould) {
  const std::string dir = LARK_TEST_BINARY_DIR;
  std::string script = "wait 1\nscreenshot " + dir + "/home_brother_1.png\n";
  // Starting from the first brother, five taps reach the sixth, with time after each for the
  // change to finish before the screenshot.
  for (int i = 2; i <= 6; ++i) {
    script += "tap nextRight\nwait 1.5\nscreenshot " + dir + "/home_brother_" + std::to_string(i) +
              ".png\n";
  }
  ASSERT_EQ(Script(script), 0);
  EXPECT_EQ(selector_->SelectedIndex(), 6);
  // The row of brothers is a ring: a swipe to the left leads from 6 on to 1, and the one to the
  // right leads back to 6.
  ASSERT_EQ(Script("drag dragHandler -300 0\nwait 1\n"), 0);
  EXPECT_EQ(selector_->SelectedIndex(), 1) << "a swipe to the left: the next brother";
  ASSERT_EQ(Script("drag dragHandler 300 0\nwait 1\n"), 0);
  EXPECT_EQ(selector_->SelectedIndex(), 6);
  // The arrow goes from 6 to 5. The bubble is looked for 0.4 s after the tap, while the reaction
  // is still showing.
  ASSERT_EQ(Script("tap nextLeft\nwait 1\n"
                   "tap tapZone\nwait 0.4\n"
                   "expect-visible phraseObj\n"
                   "screenshot " +
                   dir + "/home_reaction.png\n"),
            0);
  EXPECT_EQ(selector_->SelectedIndex(), 5);
  EXPECT_EQ(Problems(), std::vector<std::string>{});
}

}  // namespace
}  // namespace Lark::test
