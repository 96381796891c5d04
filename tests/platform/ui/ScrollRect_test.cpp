// A scrolled list glides on after a flick and springs back from its edges.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/ui/Components.h"
#include "platform/ui/World.h"

namespace Lark::test {
namespace {

using namespace plat;
using namespace plat::ui;

// A 400×400 view at the top-left over a 400×1200 list.
struct Scroll : ::testing::Test {
  // The engine owns the world and the world owns the nodes, so the pointers below are borrowed and
  // are set anew for each test.
  Engine engine;
  World& world = engine.Install(std::make_unique<World>(engine));
  ScrollRect* scroll = nullptr;
  Node* content = nullptr;

  void SetUp() override {
    Node& view = world.CreateRoot("view");
    view.Transform().anchor_min = view.Transform().anchor_max = {0, 0};
    view.Transform().pivot = {0, 0};
    view.Transform().size = {400, 400};
    view.Add<Image>();
    scroll = &view.Add<ScrollRect>();
    content = &view.CreateChild("Content");
    content->Transform().anchor_min = content->Transform().anchor_max = {0, 0};
    content->Transform().pivot = {0, 0};
    content->Transform().size = {400, 1200};
    engine.StepFrames(1);
  }
  // 0 shows the top of the list. Scrolling on makes it negative, down to 400 - 1200 = -800 at the
  // end.
  float Y() const { return content->Transform().position.y; }
  // Drags from (200, 200) by `dy` in `frames` equal steps, a frame between each, then lets go.
  void Drag(float dy, int frames) {
    // Drag(-100, 5) moves 20 per frame, from 200 to 100. The release is at the point of the last
    // move, so it adds no motion of its own.
    world.PointerDown({200, 200});
    for (int i = 1; i <= frames; ++i) {
      world.PointerMove({200, 200 + dy * static_cast<float>(i) / static_cast<float>(frames)});
      engine.StepFrames(1);
    }
    world.PointerUp({200, 200 + dy});
  }
};

TEST_F(Scroll, AFlickGlidesOnThenStops) {
  Drag(-100, 5);
  const float released = Y();
  EXPECT_FLOAT_EQ(released, -100);
  engine.StepFrames(6);
  // At 20 per frame, 6 frames without braking would cover 120, so 50 leaves room for the slowing
  // down.
  EXPECT_LT(Y(), released - 50) << "it goes on in the flick's direction";
  engine.StepFrames(300);
  const float rest = Y();
  EXPECT_FLOAT_EQ(scroll->Velocity().y, 0);
  engine.StepFrames(10);
  EXPECT_FLOAT_EQ(Y(), rest) << "and comes to rest";
  // Resting above -800 proves that the glide braked by itself and was not stopped by the edge.
  EXPECT_GT(rest, -800) << "short of the end";
}

TEST_F(Scroll, PulledPastTheTopItStretchesLessAndSpringsBack) {
  // The pointer ends at y = 500, below the 400-high view, and the list is still held by the drag.
  Drag(300, 20);
  EXPECT_GT(Y(), 0);
  EXPECT_LT(Y(), 150) << "less than the pull";
  engine.StepFrames(60);
  EXPECT_NEAR(Y(), 0, 0.5);
}

TEST_F(Scroll, MovementAndInertiaCanBeTurnedOff) {
  scroll->movement = ScrollRect::Movement::Clamped;
  Drag(300, 10);
  EXPECT_FLOAT_EQ(Y(), 0) << "no stretch past the edge";
  scroll->inertia = false;
  // The clamped drag left the list at 0, so this one ends at exactly -200, and the 30 frames after
  // it would reveal any glide.
  Drag(-200, 5);
  engine.StepFrames(30);
  EXPECT_FLOAT_EQ(Y(), -200) << "stops where it was let go";
}

}  // namespace
}  // namespace Lark::test
