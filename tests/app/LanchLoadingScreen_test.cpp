// The download's loading screen: what its progress shows, and changing the brother on it.
#include "app/LanchLoadingScreen.h"

#include "app/CharaAssets.h"
#include "app/StartupViews.h"
#include "common/Service.h"
#include "delivery/KTResourceCommon.h"
#include "game/CharaService.h"

#include <gtest/gtest.h>

#include <memory>

#include "outgame/chara/CharaHolder.h"
#include "platform/ui/Components.h"
#include "platform/ui/Node.h"
#include "support/GameResources.h"
#include "support/OutgameFixture.h"

namespace Lark::test {
namespace {

// Builds the loading screen from its template inside a scene and leaves it initialised and shown,
// so each test starts with brother 1 on view. TextOf and Bar read the values from the UI nodes
// themselves, which checks what the player would see and not only the screen's own state.
class LaunchLoading : public OutgameFixture {
 protected:
  void SetUp() override {
    OutgameFixture::SetUp();
    // The brothers' figures come from the built-in set.
    KTResourceCommon::SetBuiltinSource(std::make_shared<GameResourceSource>());
    // The table holds a pointer to the fixture's own chara_. TearDown clears the services while
    // that member still exists, so no pointer to it is left behind.
    ServiceTable table;
    table.chara = &chara_;
    Service::Install(table);
    Lark::RegisterStartupViews();
    auto& root =
        AddView(R"({"name": "scene", "children": [{"template": "Prefabs/UI/LanchLoading"}]})");
    screen_ = root.FindDeep("loading")->Get<LanchLoadingScreen>();
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use screen_
    // without checking it again.
    ASSERT_NE(screen_, nullptr);
    screen_->Init();
    screen_->Show();
  }
  std::string TextOf(const char* name) {
    return screen_->GetNode().FindDeep(name)->Get<plat::ui::Text>()->text;
  }
  float Bar() {
    return screen_->GetNode().FindDeep("progressBar")->Get<plat::ui::Slider>()->Value();
  }
  void TearDown() override {
    Service::Clear();
    OutgameFixture::TearDown();
  }
  CharaService chara_{GameCharaAssets()};
  LanchLoadingScreen* screen_ = nullptr;
};

// The percentage text is rounded while the bar keeps the exact share: 199 of 200 is 99.5 %, shown
// as "100%" with the bar at 0.995. With a maximum of 0 there is nothing to divide by, so percent
// and bar stay at zero even when the current value is 5.
TEST_F(LaunchLoading, ProgressShowsCountPercentAndBarAndNothingToLoadIsZero) {
  struct Case {
    long long current, max;
    const char* count;
    const char* percent;
    float bar;
  };
  const Case cases[] = {
      {0, 200, "0/200", "0%", 0},
      {50, 200, "50/200", "25%", 0.25f},
      {199, 200, "199/200", "100%", 0.995f},
      {200, 200, "200/200", "100%", 1},
      {0, 0, "0/0", "0%", 0},
      {5, 0, "5/0", "0%", 0},
  };
  for (const auto& c : cases) {
    screen_->UpdateProgress(c.current, c.max);
    EXPECT_EQ(TextOf("progressCountText"), c.count);
    EXPECT_EQ(TextOf("progressPercentageText"), c.percent) << c.count;
    EXPECT_FLOAT_EQ(Bar(), c.bar) << c.count;
  }
  // A second Init empties the count text and hides the screen again, which is why SetUp has to
  // call Show after Init.
  screen_->Init();
  EXPECT_EQ(TextOf("progressCountText"), "") << "reset";
  EXPECT_FALSE(screen_->GetNode().ActiveSelf());
}

TEST_F(LaunchLoading, BrothersWrapAroundAndAChangeDuringTheSlideIsIgnored) {
  EXPECT_EQ(screen_->CurrentCharaId(), 1);
  screen_->ChangeChara(false);
  EXPECT_EQ(screen_->CurrentCharaId(), 6) << "left of the first is the last";
  EXPECT_TRUE(screen_->Tweening());
  // This call falls within the slide started above. If it were obeyed the ID would drop from 6 to
  // 5.
  screen_->ChangeChara(false);
  int released = 0;
  screen_->OnDragDetectedListener(1, [&] { ++released; });
  EXPECT_EQ(screen_->CurrentCharaId(), 6) << "ignored while sliding";
  EXPECT_EQ(released, 1) << "the swipe is released all the same";
  // The slide has to run to its end before another change is accepted; 0.6 seconds are enough for
  // that.
  Run(0.6);
  EXPECT_FALSE(screen_->Tweening());
  EXPECT_EQ(TextOf("Name"), "朝霧アキ丸");
  screen_->OnDragDetectedListener(1, [&] { ++released; });
  EXPECT_EQ(screen_->CurrentCharaId(), 1) << "right of the last is the first";
  EXPECT_EQ(released, 2);
}

// A swipe across the screen changes the brother like the arrows: his figure slides in and his
// card follows; the swipe is free again once the slide has started.
TEST_F(LaunchLoading, ASwipeChangesTheBrotherAndHisCardFollows) {
  auto* holder = screen_->GetNode().FindDeep("charaHolder")->Get<CharaHolder>();
  ASSERT_NE(holder, nullptr);
  ASSERT_NE(holder->Selected(), nullptr) << "brother 1 stands there from Init";
  // Positions must be worked out before the press, so that the pointer meets the nodes where they
  // really lie.
  world_->Layout();
  const plat::ui::Vec2 at{375, 600};
  world_->PointerDown(at);
  // Ten moves of 20 units, each followed by a frame, carry the finger from x = 375 to 175. The
  // screen thus sees a drag spread over time and not a single jump.
  for (int i = 1; i <= 10; ++i) {
    world_->PointerMove({at.x - 20.f * i, at.y});
    Frames(1);
  }
  world_->PointerUp({at.x - 200, at.y});
  EXPECT_EQ(screen_->CurrentCharaId(), 2) << "the finger moved left: the next brother";
  EXPECT_FALSE(screen_->GetNode().FindDeep("charaInfo")->ActiveSelf()) << "hidden while sliding";
  Run(0.6);
  // Once the slide is over the holder must agree with the screen's CurrentCharaId, and the card
  // hidden during the slide is back with the new name.
  EXPECT_EQ(holder->SelectedIndex(), 2);
  EXPECT_NE(holder->Selected(), nullptr);
  EXPECT_TRUE(screen_->GetNode().FindDeep("charaInfo")->ActiveSelf());
  EXPECT_EQ(TextOf("Name"), "朝霧ショウ丸");
}

}  // namespace
}  // namespace Lark::test
