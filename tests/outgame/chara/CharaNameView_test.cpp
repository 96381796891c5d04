/*
 * Checks two small views that turn a brother's number into pictures. The name plate picks its
 * sprites, size and places by number, and the story status switches on one mark for each chapter
 * read. Each view is applied several times in a row, because a later call has to undo what an
 * earlier one left behind.
 */
#include "outgame/chara/CharaNameView.h"

#include <gtest/gtest.h>

#include "outgame/chara/CharaStoryStatus.h"
#include "platform/ui/Components.h"
#include "support/HomeFixture.h"

namespace Lark::test {
namespace {

using CharaNameViewTest = HomeFixture;

// Looks the image up by node name without a check, so the name must exist in the prefab.
plat::ui::Image* Img(plat::ui::Node& root, const char* name) {
  return root.FindDeep(name)->Get<plat::ui::Image>();
}

TEST_F(CharaNameViewTest, NamePlateAtItsPicturesSizeWithTheFourthBrothersPlaces) {
  auto& root = View("Prefabs/UI/Chara/CharaNameView");
  auto* view = root.Get<CharaNameView>();
  view->Apply(4);
  EXPECT_EQ(Img(root, "name")->sprite, "Images/Outgame/charaName_04");
  // The numbering runs backwards: star1 takes _03, star2 _02 and punk _01.
  EXPECT_EQ(Img(root, "star1")->sprite, "Images/Outgame/charaName_04_03");
  EXPECT_EQ(Img(root, "star2")->sprite, "Images/Outgame/charaName_04_02");
  EXPECT_EQ(Img(root, "punk")->sprite, "Images/Outgame/charaName_04_01");
  const auto size = root.FindDeep("name")->Transform().size;
  EXPECT_GT(size.x, 0);
  EXPECT_GT(size.y, 0);
  EXPECT_EQ(root.FindDeep("star1")->Transform().position, (plat::ui::Vec2{24, 8}));
  EXPECT_EQ(root.FindDeep("punk")->Transform().position, (plat::ui::Vec2{-30, 10}));

  // The offsets belong to brother 4. They must be put back to 0 for another one, or his places
  // would stick.
  view->Apply(1);
  EXPECT_EQ(root.FindDeep("star1")->Transform().position, (plat::ui::Vec2{0, 0}));
  EXPECT_TRUE(Img(root, "name")->Enabled());
  view->Apply(9);  // no plate for him: nothing drawn, no box in its place
  EXPECT_FALSE(Img(root, "name")->Enabled());
  EXPECT_EQ(Img(root, "name")->sprite, "");
}

TEST_F(CharaNameViewTest, OneMarkPerChapterRead) {
  auto& root = View("Prefabs/UI/Chara/CharaStoryStatus");
  auto* status = root.Get<CharaStoryStatus>();
  status->Apply(2, 5);
  // Chapters 1 and 4 use picture _1, and 2, 3 and 5 use _2. Chapter 7, checked at the end, is _1
  // again.
  const char* want[] = {"_1", "_2", "_2", "_1", "_2"};
  // Goes over all seven marks, so those past the fifth are checked to be off.
  for (int i = 0; i < 7; ++i) {
    auto* mark = root.FindDeep("mark" + std::to_string(i + 1));
    EXPECT_EQ(mark->ActiveSelf(), i < 5) << i;
    if (i < 5) {
      EXPECT_EQ(mark->Get<plat::ui::Image>()->sprite,
                std::string("Images/Outgame/img_storyChara02") + want[i])
          << i;
    }
  }
  // Zero chapters must also clear the marks shown by the call before.
  status->Apply(2, 0);
  EXPECT_FALSE(root.FindDeep("mark1")->ActiveSelf());
  status->Apply(2, 7);
  EXPECT_EQ(root.FindDeep("mark7")->Get<plat::ui::Image>()->sprite,
            "Images/Outgame/img_storyChara02_1");
}

}  // namespace
}  // namespace Lark::test
