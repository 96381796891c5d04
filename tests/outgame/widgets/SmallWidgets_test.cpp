#include "outgame/widgets/SmallWidgets.h"

#include <gtest/gtest.h>

#include "platform/os/Device.h"
#include "platform/ui/Node.h"
#include "platform/ui/World.h"
#include "support/OutgameFixture.h"
#include "support/TestDevice.h"

namespace Lark::test {
namespace {

using plat::ui::Node;

class SmallWidgetsTest : public OutgameFixture {};

TEST(WideScreenResize, MatchesTheHeightOnlyOnRelativelyWideScreens) {
  struct Case {
    float w, h;
    bool match;
  } cases[] = {{1080, 1920, false}, {1080, 2340, false}, {1536, 2048, true}, {750, 1334, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(Lark::WideScreenResize::ShouldMatchHeight(c.w, c.h, 1.775f), c.match)
        << c.w << "x" << c.h;
  }
}

TEST(SafeAreaBounds, ClampsAnchorsIntoTheSafeAreaGrownUpwards) {
  plat::ui::RectTransform t;
  t.Stretch();
  // A notch of 100 px at the top and 40 at the bottom of a 1000 px screen.
  Lark::SafeAreaBounds::Apply(t, {0, 100, 500, 860}, {500, 1000});
  EXPECT_FLOAT_EQ(t.anchor_min.y, 0.05f);
  EXPECT_FLOAT_EQ(t.anchor_max.y, 0.96f);
  EXPECT_FLOAT_EQ(t.anchor_min.x, 0);
  EXPECT_FLOAT_EQ(t.anchor_max.x, 1);
}

TEST_F(SmallWidgetsTest, CustomSliderClampsItsRate) {
  auto& v = AddView(R"({"name": "v", "children": [{"name": "bar", "rect": {"size": [10, 20]}}],
      "components": [{"type": "CustomSlider",
                      "fields": {"_target": "bar", "_minWidth": 100, "_maxWidth": 300}}]})");
  auto* s = v.Get<Lark::CustomSlider>();
  Node* bar = v.Find("bar");
  for (auto [rate, width] : {std::pair{-1.f, 100.f}, {0.5f, 200.f}, {2.f, 300.f}}) {
    s->Apply(rate);
    EXPECT_FLOAT_EQ(bar->Transform().size.x, width);
    EXPECT_FLOAT_EQ(bar->Transform().size.y, 20);
  }
}

// The device says where its screen is safe; the desktop says its whole window is.
class ScreenTest : public OutgameFixture {
 protected:
  TestDevice& Device() {
    if (!device_) {
      auto d = std::make_unique<TestDevice>("/nonexistent");
      device_ = d.get();
      engine_->Install<plat::os::Device>(std::move(d));
    }
    return *device_;
  }

 private:
  TestDevice* device_ = nullptr;
};

TEST_F(ScreenTest, SafeAreaBoundsKeepsOutOfTheNotchAndTheHomeBar) {
  Device().screen = {1000, 2000, 0, 200, 1000, 1720};
  auto& v = AddView(R"({"name": "safe", "rect": {"anchor": "stretch"},
                        "components": [{"type": "SafeAreaBounds"}]})");
  EXPECT_FLOAT_EQ(v.Transform().anchor_min.y, 0.075f) << "(200 - 50) / 2000";
  EXPECT_FLOAT_EQ(v.Transform().anchor_max.y, 0.96f) << "1920 / 2000";
}

TEST_F(ScreenTest, WideScreenResizeWidensTheWorldOnATabletWhileItLives) {
  Device().screen = {1536, 2048, 0, 0, 1536, 2048};
  world_->FitToOutput({1536, 2048});
  EXPECT_FLOAT_EQ(world_->ScreenSize().y, 1000) << "matching the width, 750 wide";
  auto& v = AddView(R"({"name": "wide", "rect": {"anchor": "stretch"},
                        "components": [{"type": "WideScreenResize"}]})");
  EXPECT_FLOAT_EQ(v.Get<Lark::WideScreenResize>()->MatchWidthOrHeight(), 1);
  EXPECT_FLOAT_EQ(world_->ScreenSize().y, 1334);
  EXPECT_NEAR(world_->ScreenSize().x, 1000.5f, 0.1f);
  Node::Destroy(&v);
  Frames(1);
  EXPECT_FLOAT_EQ(world_->ScreenSize().y, 1000);

  Device().screen = {1080, 1920, 0, 0, 1080, 1920};  // 9:16: nothing changes
  auto& phone = AddView(R"({"name": "wide", "rect": {"anchor": "stretch"},
                            "components": [{"type": "WideScreenResize"}]})");
  EXPECT_FLOAT_EQ(phone.Get<Lark::WideScreenResize>()->MatchWidthOrHeight(), 0);
}

}  // namespace
}  // namespace Lark::test
