/*
 * Checks the outgame widgets by building small views from JSON templates and driving them as a
 * player would: time is advanced, buttons are pressed, a list is dragged, and then state, events
 * and sounds are read back. Rules that are plain static functions are tested directly, without a
 * world. The screen tests must set the device's screen before they add a view, because the layout
 * is already checked right after the view is added.
 */
#include <gtest/gtest.h>

#include <string>

#include "outgame/audio/KTAudioManager.h"
#include "outgame/widgets/BaseButton.h"
#include "outgame/widgets/BaseScrollRect.h"
#include "outgame/widgets/RectViewExtension.h"
#include "outgame/widgets/SmallWidgets.h"
#include "platform/os/Device.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Components.h"
#include "platform/ui/Templates.h"
#include "platform/ui/World.h"
#include "support/OutgameFixture.h"
#include "support/TestDevice.h"

namespace {

using Lark::BaseButton;
using plat::ui::Node;

class WidgetTest : public lark::test::OutgameFixture {};

// "Show" fades alpha from 0 to 1 in half a second, which sets the waiting times in the tests.
// IsOnce matters only to the test that presses the button three times.
constexpr const char* kAnimated = R"({"name": "v", "components": [
  {"type": "Image"}, {"type": "Button"},
  {"type": "Animator", "states": {"Show": {"duration": 0.5, "tracks": [
      {"prop": "alpha", "keys": [[0, 0], [0.5, 1]]}]}}},
  {"type": "BaseButton", "fields": {"IsOnce": true}}]})";

TEST_F(WidgetTest, BaseAnimatorCallsBackWhenTheStateHasPlayedOnce) {
  auto& v = AddView(kAnimated);
  auto* b = v.Get<BaseButton>();
  int done = 0;
  b->Show([&] { ++done; });
  EXPECT_EQ(b->PlayingName, "Show");
  Run(0.4);
  EXPECT_EQ(done, 0);
  // 0.4 + 0.2 = 0.6 seconds is past the 0.5 of the state, so the callback comes in this stretch.
  Run(0.2);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(b->PlayingName, "");
  Run(1);
  EXPECT_EQ(done, 1);

  b->Show([&] { ++done; });
  b->Stop();
  Run(1);
  EXPECT_EQ(done, 1) << "a stopped sequence does not call back";

  v.SetActive(false);
  b->Show([&] { ++done; });
  EXPECT_EQ(done, 2) << "an inactive object calls back at once";
}

TEST_F(WidgetTest, ViewsAnimateWhileTheGameIsPaused) {
  // Scaled time stands still from here on, so the sequence can finish only if it runs on unscaled
  // time.
  engine_->SetTimeScale(0);
  auto& v = AddView(kAnimated);
  int done = 0;
  v.Get<BaseButton>()->Show([&] { ++done; });
  Run(0.6);
  EXPECT_EQ(done, 1);
}

TEST_F(WidgetTest, AnOnceButtonWorksOnceAndPlaysTheButtonSe) {
  auto& v = AddView(kAnimated);
  auto* b = v.Get<BaseButton>();
  int events = 0;
  b->Event = [&] { ++events; };
  for (int i = 0; i < 3; ++i) v.Get<plat::ui::Button>()->Press();
  EXPECT_EQ(events, 1);
  EXPECT_EQ(audio_->Playing(std::string(Lark::KTAudioManager::SePath) + "button").size(), 1u);
}

TEST_F(WidgetTest, CommonButtonFollowsThePointer) {
  auto& v = AddView(R"({"name": "v", "rect": {"anchor": "stretch"},
      "components": [{"type": "Image"}, {"type": "Button"},
      {"type": "CommonButton", "fields": {"IsPlayTapSe": false}}]})");
  auto* b = v.Get<Lark::CommonButton>();
  int events = 0;
  b->Event = [&] { ++events; };
  // The middle of the 750 by 1334 screen, which the stretched view covers. The event is counted
  // after the release.
  world_->PointerDown({375, 667});
  Frames(1);
  EXPECT_FALSE(b->Untapped());
  world_->PointerUp({375, 667});
  Frames(1);
  EXPECT_TRUE(b->Untapped());
  EXPECT_EQ(events, 1);
  EXPECT_TRUE(audio_->Log().empty()) << "IsPlayTapSe off";
}

// 30 rows of 100 in a view 600 high: only the rows in view show their visuals.
TEST_F(WidgetTest, TheScrollListDrawsOnlyVisibleRows) {
  auto& list = AddView(R"({"name": "list", "rect": {"anchor": "topLeft", "pivot": [0, 0],
        "size": [750, 600]},
      "components": [{"type": "Image"}, {"type": "Mask"}, {"type": "ScrollRect"},
                     {"type": "BaseScrollRect"}],
      "children": [{"name": "Content", "rect": {"anchor": "topLeft", "pivot": [0, 0],
                    "size": [750, 0]},
                    "components": [{"type": "LayoutGroup", "spacing": 0, "fitContent": true}]}]})");
  auto* scroll = list.Get<Lark::BaseScrollRect>();
  Frames(1);
  for (int i = 0; i < 30; ++i) {
    auto row = plat::ui::Templates::BuildFromJson(
        R"({"name": "row", "rect": {"size": [750, 100]},
            "components": [{"type": "BaseScrollRectContent"}],
            "children": [{"name": "WrapperVisible", "rect": {"anchor": "stretch"},
                          "components": [{"type": "Image"}]}]})",
        "row");
    ASSERT_TRUE(row);
    Node& n = list.Find("Content")->AddChild(std::move(row.value()));
    // The row is already a child of Content; this second call registers it with the scroll list,
    // which then switches its visuals.
    scroll->AddChild(n);
  }
  auto visible = [&] {
    std::vector<int> out;
    for (size_t i = 0; i < scroll->ItemObject.size(); ++i) {
      if (scroll->ItemObject[i]->Find("WrapperVisible")->ActiveSelf())
        out.push_back(static_cast<int>(i));
    }
    return out;
  };
  // 600 / 100 = 6 rows fill the view, and row 6 starts at 600, just below it.
  EXPECT_EQ(visible(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(Script("drag list 0 -1050\nframes 3\n"), 0);
  // Moved by 1050, the view covers 1050 to 1650. Row 10 (1000 to 1100) and row 16 (1600 to 1700)
  // are both cut in half but still show, which makes seven.
  EXPECT_EQ(visible(), (std::vector<int>{10, 11, 12, 13, 14, 15, 16}));
  scroll->RemoveAll();
  Frames(1);
  EXPECT_EQ(list.Find("Content")->ChildCount(), 0u);
}

TEST(WideScreenResize, MatchesTheHeightOnlyOnRelativelyWideScreens) {
  struct Case {
    float w, h;
    bool match;
  } cases[] = {{1080, 1920, false}, {1080, 2340, false}, {1536, 2048, true}, {750, 1334, false}};
  // The height is matched when height / width is below the given 1.775: 2048 / 1536 = 1.33 is,
  // while 1920 / 1080 = 1.778 and 1334 / 750 = 1.779 lie just above it.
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
  // The top edge is moved up by 50 px, into the notch: (100 - 50) / 1000 = 0.05. The bottom edge
  // is not moved: (100 + 860) / 1000 = 0.96.
  EXPECT_FLOAT_EQ(t.anchor_min.y, 0.05f);
  EXPECT_FLOAT_EQ(t.anchor_max.y, 0.96f);
  EXPECT_FLOAT_EQ(t.anchor_min.x, 0);
  EXPECT_FLOAT_EQ(t.anchor_max.x, 1);
}

// The device says where its screen is safe; the desktop says its whole window is.
class ScreenTest : public lark::test::OutgameFixture {
 protected:
  // Creates the device on first use and hands it to the engine, which then owns it; the raw
  // pointer is kept only to change the screen later.
  lark::test::TestDevice& Device() {
    if (!device_) {
      auto d = std::make_unique<lark::test::TestDevice>("/nonexistent");
      device_ = d.get();
      engine_->Install<plat::os::Device>(std::move(d));
    }
    return *device_;
  }

 private:
  lark::test::TestDevice* device_ = nullptr;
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
  // Matching the height fixes it at 1334, and the width becomes 1334 * 1536 / 2048 = 1000.5.
  // Before, the width of 750 gave a height of 750 * 2048 / 1536 = 1000, which must return when the
  // widget is destroyed.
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

TEST(RectViewExtension, VerticalVisibility) {
  using R = plat::ui::Rect;
  // The window reaches from y = 100 to 300. A rect from 50 to 110 overlaps it, one from 0 to 50
  // does not, and one that starts exactly at 300 still counts as visible.
  const R window{0, 100, 100, 200};
  struct Case {
    R rect;
    bool visible;
  } cases[] = {{{0, 150, 10, 10}, true}, {{0, 50, 10, 60}, true},   {{0, 290, 10, 50}, true},
               {{0, 0, 10, 50}, false},  {{0, 350, 10, 20}, false}, {{0, 300, 10, 10}, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(Lark::RectViewExtension::TestVerticalVisibleFrom(c.rect, window), c.visible)
        << c.rect.y << "+" << c.rect.h;
  }
}

TEST_F(WidgetTest, CustomSliderClampsItsRate) {
  auto& v = AddView(R"({"name": "v", "children": [{"name": "bar", "rect": {"size": [10, 20]}}],
      "components": [{"type": "CustomSlider",
                      "fields": {"_target": "bar", "_minWidth": 100, "_maxWidth": 300}}]})");
  auto* s = v.Get<Lark::CustomSlider>();
  Node* bar = v.Find("bar");
  // The width is 100 + rate * (300 - 100), so 0.5 gives 200; rates outside 0 to 1 stop at the
  // limits. The height stays as it was.
  for (auto [rate, width] : {std::pair{-1.f, 100.f}, {0.5f, 200.f}, {2.f, 300.f}}) {
    s->Apply(rate);
    EXPECT_FLOAT_EQ(bar->Transform().size.x, width);
    EXPECT_FLOAT_EQ(bar->Transform().size.y, 20);
  }
}

}  // namespace
