// The home tutorial's message box: each row's text, box position, arrow and the object in front.
#include "outgame/home/TutorialMessageView.h"

#include <gtest/gtest.h>

#include "platform/ui/Components.h"
#include "platform/ui/Node.h"
#include "platform/ui/Templates.h"
#include "support/OutgameFixture.h"

namespace Lark::test {
namespace {

// Builds a small home tree holding just the objects the rows point at. The filter is its last
// child, so it starts in front of its siblings, and the message is created inside it.
class Tutorial : public OutgameFixture {
 protected:
  void SetUp() override {
    OutgameFixture::SetUp();
    home_ = &AddView(R"({"name": "Home", "components": [{"type": "PlaceholderScreen",
                           "fields": {"_screenName": "Home"}}],
      "children": [
        {"name": "footer", "rect": {"anchor": "bottomStretch", "size": [0, 300]},
         "children": [{"name": "CharaStatus", "rect": {"size": [600, 80]}}]},
        {"name": "CharaChange", "rect": {"size": [750, 120]}},
        {"name": "BtnStory", "rect": {"size": [600, 150]},
         "components": [{"type": "Image"}, {"type": "Button"}]},
        {"name": "filter"}]})");
    auto built = plat::ui::Templates::Instantiate("Prefabs/UI/TutorialTxt", *home_->Find("filter"));
    ASSERT_TRUE(built) << built.error();
    view_ = (*built)->Get<TutorialMessageView>();
    ASSERT_NE(view_, nullptr);
  }
  // The arrow offsets are the same in every row, so differing arrow positions come from the object
  // pointed at.
  static TutorialEntity Row(const char* text, float pos_y, const char* ui) {
    TutorialEntity e;
    e.Type = "Home";
    e.Text = text;
    e.TextPosY = pos_y;
    e.ArrowPosX = 100;
    e.ArrowPosY = 20;
    e.ActiveUI = ui;
    return e;
  }
  plat::ui::Node* Arrow() { return view_->GetNode().FindDeep("arrow"); }
  std::string Text() { return view_->GetNode().FindDeep("text")->Get<plat::ui::Text>()->text; }
  void Tap() { view_->GetNode().FindDeep("touchArea")->Get<plat::ui::Button>()->Press(); }
  // A higher index among the siblings means further in front.
  int Index(const char* name) { return home_->Find(name)->SiblingIndex(); }

  plat::ui::Node* home_ = nullptr;
  TutorialMessageView* view_ = nullptr;
};

TEST_F(Tutorial, EachRowPlacesTheBoxAndArrowAndBringsItsObjectForward) {
  int hidden = 0;
  // Taken before Show moves the box. A row offset of 50 lowers y by 50, which is upwards on
  // screen.
  const plat::ui::Vec2 box = view_->GetNode().FindDeep("box")->Transform().position;
  view_->Init({Row("ようこそ", 50, ""), Row("兄弟の様子", 0, "CharaInfo"),
               Row("ストーリーへ", 0, "StoryButton"), Row("", 0, "StoryButton")},
              [&] { ++hidden; });
  view_->Show();
  EXPECT_EQ(Text(), "ようこそ");
  EXPECT_EQ(view_->GetNode().FindDeep("box")->Transform().position.y, box.y - 50) << "moved up";
  EXPECT_FALSE(view_->GetNode().FindDeep("arrow")->ActiveSelf());

  Tap();
  EXPECT_EQ(Text(), "兄弟の様子");
  // The arrow is looked up under its target because it leaves the message's own tree while it
  // points there.
  plat::ui::Node* arrow = home_->Find("footer/CharaStatus/arrow");
  ASSERT_NE(arrow, nullptr) << "the arrow points at the brother's status";
  EXPECT_TRUE(arrow->ActiveSelf());
  EXPECT_EQ(arrow->Transform().position, (plat::ui::Vec2{400, -40}));
  EXPECT_GT(Index("footer"), Index("filter")) << "the footer in front of the message";

  Tap();
  ASSERT_NE(home_->Find("BtnStory/arrow"), nullptr);
  EXPECT_EQ(home_->Find("BtnStory/arrow")->Transform().position, (plat::ui::Vec2{-200, -70}));
  EXPECT_GT(Index("BtnStory"), Index("filter"));
  // Only the current row's object stays in front; the footer has to return when the next row takes
  // over.
  EXPECT_LT(Index("footer"), Index("filter")) << "back behind it";

  // The last row waits for the story button itself: taps on the message do nothing.
  Tap();
  // The empty text in the fourth row is what hides the box and the touch area. The row stays
  // current, so the hidden callback has not run.
  EXPECT_FALSE(view_->GetNode().FindDeep("box")->ActiveSelf());
  EXPECT_FALSE(view_->GetNode().FindDeep("touchArea")->ActiveSelf());
  EXPECT_EQ(hidden, 0);
}

// Unlike the row with no text, a last row with text ends on a tap. The callback runs at once,
// while the node is checked only after a frame.
TEST_F(Tutorial, TheLastTapHidesItAndTakesTheArrowAlong) {
  int hidden = 0;
  view_->Init({Row("ひとつめ", 0, ""), Row("ふたつめ", 0, "StoryButton")}, [&] { ++hidden; });
  view_->Show();
  Tap();
  ASSERT_NE(home_->Find("BtnStory/arrow"), nullptr);
  Tap();
  EXPECT_EQ(hidden, 1);
  Frames(1);
  EXPECT_EQ(home_->Find("filter")->ChildCount(), 0u) << "gone";
  // The arrow had moved under the button, so removing the message's node alone would leave it
  // there.
  EXPECT_EQ(home_->Find("BtnStory/arrow"), nullptr) << "no arrow left on the button";
}

}  // namespace
}  // namespace Lark::test
