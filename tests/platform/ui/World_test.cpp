/*
 * Checks how the UI world routes pointer input: which of several overlapping buttons takes a tap,
 * how switched-off nodes and groups let it through or swallow it, and how a drag scrolls instead
 * of clicking. The fixture gives a test a fresh engine and world, and the test builds a small node
 * tree whose button listeners count into local ints. Presses, moves and releases are then sent in
 * design coordinates and the counters compared.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/ui/Components.h"
#include "platform/ui/World.h"

namespace Lark::test {
namespace {

using namespace plat;
using namespace plat::ui;

struct PointerFixture : ::testing::Test {
  Engine engine;
  // The initializer uses engine, so engine has to stay declared above this member. Install takes
  // the world over through the unique_ptr and this is only a reference to it.
  World& world = engine.Install(std::make_unique<World>(engine));

  // A button of 200×100 centred at (x, y) in design space.
  Node& MakeButton(Node& parent, const std::string& name, float x, float y, int* clicks) {
    Node& n = parent.CreateChild(name);
    n.Transform().anchor_min = n.Transform().anchor_max = {0, 0};
    n.Transform().position = {x, y};
    n.Transform().size = {200, 100};
    n.Add<Image>();
    // The listener keeps the bare pointer, so the counter must live as long as taps are sent.
    n.Add<Button>().on_click.AddListener([clicks] { ++*clicks; });
    return n;
  }
  void Tap(Vec2 p) {
    world.PointerDown(p);
    world.PointerUp(p);
  }
};

TEST_F(PointerFixture, TheTopmostTargetTakesTheTap) {
  Node& root = world.CreateRoot("root");
  int below = 0, above = 0;
  MakeButton(root, "below", 300, 300, &below);
  MakeButton(root, "above", 350, 300, &above);  // overlaps the right half of "below"
  // "below" covers x 200 to 400 and "above" 250 to 450. So 220 hits only the first, while 340 lies
  // in both and goes to the sibling created later.
  Tap({220, 300});
  Tap({340, 300});
  EXPECT_EQ(below, 1);
  EXPECT_EQ(above, 1);
}

TEST_F(PointerFixture, InactiveAndNonInteractableAndBlockedNodes) {
  Node& root = world.CreateRoot("root");
  int below = 0, cover = 0;
  MakeButton(root, "below", 300, 300, &below);
  Node& c = MakeButton(root, "cover", 300, 300, &cover);

  struct Step {
    const char* what;
    std::function<void()> setup;
    int below, cover;
  };
  // The steps share one tree and build on each other's state, so their order matters.
  std::vector<Step> steps = {
      {"cover on top", [] {}, 0, 1},
      {"cover not interactable swallows the tap", [&] { c.Get<Button>()->interactable = false; }, 0,
       0},
      {"cover inside a non-interactable group",
       [&] {
         // Puts the button's own switch back, so that the zero for "cover" comes from the group
         // alone.
         c.Get<Button>()->interactable = true;
         c.Add<CanvasGroup>().interactable = false;
       },
       0, 0},
      {"group lets the pointer through", [&] { c.Get<CanvasGroup>()->blocks_raycasts = false; }, 1,
       0},
      {"cover inactive",
       [&] {
         c.Get<CanvasGroup>()->blocks_raycasts = true;
         c.SetActive(false);
       },
       1, 0},
  };
  for (auto& s : steps) {
    below = cover = 0;
    s.setup();
    Tap({300, 300});
    EXPECT_EQ(below, s.below) << s.what;
    EXPECT_EQ(cover, s.cover) << s.what;
  }
}

TEST_F(PointerFixture, HigherSortOrderRootsAreOnTopAndReleasingElsewhereCancels) {
  Node& low = world.CreateRoot("low");
  Node& high = world.CreateRoot("high");
  high.Add<Canvas>().sort_order = 10;
  low.Add<Canvas>().sort_order = 20;  // added first but drawn last
  int l = 0, h = 0;
  MakeButton(low, "b", 300, 300, &l);
  MakeButton(high, "b", 300, 300, &h);
  Tap({300, 300});
  EXPECT_EQ(l, 1);
  EXPECT_EQ(h, 0);
  world.PointerDown({300, 300});
  // The point lies outside the button's 200 to 400 by 250 to 350, so the press is dropped and the
  // count stays at 1.
  world.PointerUp({700, 1200});
  EXPECT_EQ(l, 1);
}

TEST_F(PointerFixture, DragsReportDeltasAndDoNotClick) {
  Node& root = world.CreateRoot("root");
  Node& view = root.CreateChild("view");
  view.Transform().anchor_min = view.Transform().anchor_max = {0, 0};
  view.Transform().pivot = {0, 0};
  view.Transform().size = {400, 400};
  view.Add<Image>();
  view.Add<Mask>();
  auto& scroll = view.Add<ScrollRect>();
  Node& content = view.CreateChild("Content");
  content.Transform().anchor_min = content.Transform().anchor_max = {0, 0};
  content.Transform().pivot = {0, 0};
  content.Transform().size = {400, 1200};
  int clicks = 0;
  MakeButton(content, "item", 200, 100, &clicks);
  world.Layout();
  world.PointerDown({200, 100});
  // Ten moves of -30 take y from 100 to -200, a total of -300. Content of 1200 in a view of 400
  // can travel 800, so the normalized position is about 300 / 800 = 0.375.
  for (int i = 1; i <= 10; ++i) world.PointerMove({200, 100.f - 30 * i});
  world.PointerUp({200, -200});
  world.Layout();
  EXPECT_EQ(clicks, 0);
  EXPECT_FLOAT_EQ(content.Transform().position.y, -300);
  EXPECT_GT(scroll.NormalizedPosition().y, 0.3f);
  // A tap outside the mask does not reach the scrolled-away item.
  world.PointerDown({200, 100});
  world.PointerUp({200, 100});
  // The item's centre moved from y 100 to -200, so it now covers -250 to -150 and a tap at 100
  // misses it.
  EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace Lark::test
