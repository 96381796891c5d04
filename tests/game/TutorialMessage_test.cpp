/*
 * Plays the tutorial's message rows the way a player taps through them. The tutorial service picks
 * the rows of one type, and the message turns each into filled-in text, a front element and an
 * arrow position. Taps move to the next row, are ignored or hide the message, and reaching the
 * story button's row also advances the service's phase.
 */
#include "game/TutorialMessage.h"

#include <gtest/gtest.h>

#include "platform/ui/Node.h"
#include "support/RulesFixture.h"

namespace Lark::test {
namespace {

using TutorialMessageTest = RulesFixture;

TEST_F(TutorialMessageTest, TutorialMessageRows) {
  auto row = [](const char* type, const char* text, const char* ui) {
    TutorialEntity t;
    t.Type = type;
    t.Text = text;
    t.ActiveUI = ui;
    t.TextPosY = 40;
    t.ArrowPosX = 10;
    t.ArrowPosY = 20;
    return t;
  };
  // The types are mixed on purpose: the three Home rows must come out in this order, without the
  // Story rows between them.
  M().TutorialList = {row("Home", "{init_chip_count}枚あげる", "CharaInfo"),
                      row("Story", "選んでね", ""),
                      row("Home", "{scene_consume_chip}枚で読める", "CharaArrow"),
                      row("Home", "", "StoryButton"), row("Story", "", "")};
  params_ = {{"init_chip_count", 10}, {"scene_consume_chip", 3}};
  Tutorial().SetMainPhase(TutorialPhase::Home);
  std::vector<TutorialEntity> home;
  for (auto* t : Tutorial().GetTutorialEntityList("Home")) home.push_back(*t);
  ASSERT_EQ(home.size(), 3u);

  TutorialMessage m(home, Context(), {200, 90, 80}, &Tutorial());
  EXPECT_TRUE(m.IsHome());
  EXPECT_EQ(m.Current().text, "10枚あげる");
  EXPECT_EQ(m.Current().front, TutorialMessage::Front::Footer);
  EXPECT_EQ(m.Current().arrow, TutorialMessage::ArrowParent::CharaStatus);
  // The row's arrow position of 10 and 20 is shifted by its parent: it becomes 310 and 40 here,
  // and -90 and 50 for the story button.
  EXPECT_EQ(m.Current().arrow_x, 310);
  EXPECT_EQ(m.Current().arrow_y, 40);
  EXPECT_EQ(m.Current().box_offset_y, 40);
  EXPECT_EQ(m.Tap(), TutorialMessage::TapResult::Next);
  EXPECT_EQ(m.Current().text, "3枚で読める");
  EXPECT_EQ(m.Current().front, TutorialMessage::Front::CharaChange);
  EXPECT_EQ(m.Current().arrow, TutorialMessage::ArrowParent::None);
  EXPECT_EQ(m.Tap(), TutorialMessage::TapResult::Next);
  // The story button's row waits for the button itself.
  EXPECT_FALSE(m.Current().box_visible);
  EXPECT_EQ(m.Current().arrow_x, 10 - 100);
  EXPECT_EQ(m.Current().arrow_y, 20 + 30);
  // The test set Home, so the message itself moved the phase on when it reached this row.
  EXPECT_EQ(Tutorial().MainPhase(), TutorialPhase::StorySelect);
  EXPECT_EQ(m.Tap(), TutorialMessage::TapResult::Ignored);

  std::vector<TutorialEntity> story;
  for (auto* t : Tutorial().GetTutorialEntityList("Story")) story.push_back(*t);
  TutorialMessage s(story, Context(), {}, &Tutorial());
  EXPECT_FALSE(s.IsHome());
  // The first tap leaves the row with text and lands on the empty one, so the answer is Hide and
  // not Next.
  EXPECT_EQ(s.Tap(), TutorialMessage::TapResult::Hide);  // an empty text hides at once
  EXPECT_TRUE(s.Hidden());
}

}  // namespace
}  // namespace Lark::test
