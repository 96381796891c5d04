/*
 * Drives a two-bar point gauge through its view and reads back what the player would see. The bars
 * come back as slider rates and the numbers as text, while Run moves time through the tween.
 */
#include "outgame/chara/CharmPointUI.h"

#include <gtest/gtest.h>

#include "outgame/chara/PointSlider.h"
#include "platform/ui/Components.h"
#include "support/HomeFixture.h"

namespace Lark::test {
namespace {

class CharmPointUITest : public HomeFixture {
 protected:
  void SetUp() override {
    HomeFixture::SetUp();
    root_ = &View("Prefabs/UI/Chara/CharmPointUI");
    gauge_ = root_->Get<CharmPointUI>();
    world_->Layout();
  }
  float Neet() { return root_->Find("neet")->Get<PointSlider>()->Rate(); }
  float Star() { return root_->Find("star")->Get<PointSlider>()->Rate(); }
  std::string Text(const char* path) { return root_->Find(path)->Get<plat::ui::Text>()->text; }
  plat::ui::Node* root_ = nullptr;
  CharmPointUI* gauge_ = nullptr;
};

// Back from a story with +3 Neet: the gauge shows the old value, then moves to the new one.
TEST_F(CharmPointUITest, BarsShowTheirShareAndMoveToTheNewTotals) {
  gauge_->Init(21, 42, 105);
  // A rate is points over the scale: 21 / 105 = 0.2 and 42 / 105 = 0.4.
  EXPECT_NEAR(Neet(), 0.2f, 1e-4);
  EXPECT_NEAR(Star(), 0.4f, 1e-4);
  EXPECT_EQ(Text("neet/value"), "21");
  gauge_->ApplyWithTween(24, 42, 105);
  EXPECT_EQ(Text("neet/value"), "24") << "the numbers change at once";
  // 0.5 s lands inside the move and 1.1 s past its end, where the rate is 24 / 105, about 0.229.
  Run(0.5);
  EXPECT_GT(Neet(), 0.2f);
  EXPECT_LT(Neet(), 24.0f / 105);
  Run(0.6);
  EXPECT_NEAR(Neet(), 24.0f / 105, 1e-4);
  EXPECT_NEAR(Star(), 0.4f, 1e-4);

  gauge_->Init(200, 0, 105);  // beyond the scale: full, never wider
  EXPECT_NEAR(Neet(), 1.0f, 1e-4);
  // A scale of 0 empties the bar instead of dividing by it.
  gauge_->Init(5, 5, 0);
  EXPECT_EQ(Neet(), 0);
  gauge_->RebuildBg();
  EXPECT_TRUE(root_->Find("neet/base")->ActiveSelf());
}

}  // namespace
}  // namespace Lark::test
