/*
 * Drives the character holder and the info panel built from their prefabs. Changing the brother
 * starts a slide in which the old one leaves on one side while the new one enters from the other,
 * and the tests look at the positions before and after it. Direct selection has no slide and shows
 * that brothers are kept once made. The info test sets up a single master row to see what depends
 * on it.
 */
#include "outgame/chara/CharaHolder.h"

#include <gtest/gtest.h>

#include <vector>

#include "outgame/chara/CharaInfo.h"
#include "outgame/chara/SkeletonAnimController.h"
#include "platform/ui/Components.h"
#include "support/HomeFixture.h"

namespace Lark::test {
namespace {

class CharaHolderTest : public HomeFixture {
 protected:
  // Builds the view from its prefab. It returns a reference, and gtest's ASSERT macros need a void
  // function, so a prefab without the component aborts here.
  CharaHolder& Holder() {
    auto* h = View("Prefabs/UI/Chara/CharaHolder").Get<CharaHolder>();
    if (!h) std::abort();
    return *h;
  }
};

// Forward (a higher brother, or 6 round to 1) sends the old brother out to the left.
TEST_F(CharaHolderTest, ChangingSlidesTheOldBrotherOutOnTheRightSide) {
  struct Case {
    int from, to;
    float old_leaves_to;
  };
  // From 3 to 4 is forward: the old brother ends at -700 and the new one starts at 700. From 6 to
  // 1 is forward too although the number falls, and from 1 to 6 is backward.
  const Case cases[] = {{3, 4, -700}, {4, 3, 700}, {6, 1, -700}, {1, 6, 700}};
  for (const auto& c : cases) {
    auto& holder = Holder();
    std::vector<int> changed;
    holder.Init(c.from, [&](int i) { changed.push_back(i); });
    Frames(1);
    EXPECT_EQ(changed, std::vector<int>{c.from});
    auto* old = holder.Selected();
    ASSERT_NE(old, nullptr);
    int completions = 0;
    // Added after Init, so only the change itself can count.
    holder.OnChangeCharaComplete.AddListener([&] { ++completions; });
    holder.ChangeCharacter(c.to);
    auto* next = holder.Selected();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->AssetId(), "chara0" + std::to_string(c.to));
    // Read before any frame runs, so this is the start of the slide, the mirror of where the old
    // one ends.
    EXPECT_EQ(next->GetNode().Transform().position.x, -c.old_leaves_to) << "comes in opposite";
    ASSERT_NE(next->Playing(AnimLayer::All), nullptr) << "his default reaction plays";
    // Long enough for the slide to finish; only then is the old brother switched off and the
    // completion sent, once.
    Run(0.6);
    EXPECT_EQ(old->GetNode().Transform().position.x, c.old_leaves_to) << c.from << "->" << c.to;
    EXPECT_FALSE(old->GetNode().ActiveSelf());
    EXPECT_EQ(next->GetNode().Transform().position.x, 0);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(holder.Tweening());
    // Takes this holder down so that the next case starts with its own and no second one on the
    // screen.
    plat::ui::Node::Destroy(&holder.GetNode());
    Frames(1);
  }
}

TEST_F(CharaHolderTest, SelectingShowsOneBrotherAtATime) {
  auto& holder = Holder();
  EXPECT_EQ(holder.Selected(), nullptr) << "nothing before Init";
  // An empty callback is accepted.
  holder.Init(2, {});
  auto* sho = holder.Selected();
  EXPECT_EQ(holder.SelectCharacter(2), sho);
  // Six brothers, so 7 becomes 1.
  auto* ren = holder.SelectCharacter(7);  // wraps round
  ASSERT_NE(ren, nullptr);
  EXPECT_EQ(ren->AssetId(), "chara01");
  EXPECT_FALSE(sho->GetNode().ActiveSelf());
  EXPECT_EQ(holder.SelectCharacter(2), sho) << "kept, not made again";
  EXPECT_TRUE(sho->GetNode().ActiveSelf());
}

TEST_F(CharaHolderTest, InfoShowsNameColourAndIntroductionOrThePhrase) {
  CharacterEntity intro;
  intro.Id = 2;
  intro.Intro = "次男。口は悪いが手先が器用。";
  // Only brother 2 has a row. Brother 4 below still gets his name, so names don't come from this
  // list, while his introduction is empty.
  M().CharacterList = {intro};
  auto& root = View("Prefabs/UI/Chara/CharaInfo");
  auto* info = root.Get<CharaInfo>();
  ASSERT_NE(info, nullptr);
  info->Init(2);
  EXPECT_EQ(root.FindDeep("Name")->Get<plat::ui::Text>()->text, "朝霧ショウ丸");
  EXPECT_EQ(root.FindDeep("Summary")->Get<plat::ui::Text>()->text, "次男。口は悪いが手先が器用。");
  EXPECT_EQ(root.FindDeep("NameBg")->Get<plat::ui::Image>()->color,
            plat::ui::Color::Rgba(0x8e, 0x9f, 0xf7));
  info->SetPhrase(2, "腹減ってんのか？");
  EXPECT_EQ(root.FindDeep("Summary")->Get<plat::ui::Text>()->text, "腹減ってんのか？");
  // Choosing another brother also drops the phrase set before.
  info->Select(4);
  EXPECT_EQ(root.FindDeep("Name")->Get<plat::ui::Text>()->text, "朝霧ユウ丸");
  EXPECT_EQ(root.FindDeep("Summary")->Get<plat::ui::Text>()->text, "") << "no master row";
}

}  // namespace
}  // namespace Lark::test
