/*
 * Drives tweens, sequences and animators through the engine's frame loop and checks their values,
 * their completion callbacks and what happens when a target goes away. Time passes only through
 * StepFrames, at 60 frames to the second, so durations convert to frame counts and the tests stop
 * before, at or well past an end. Callbacks write to local counters or logs, which shows that
 * completion comes once or not at all.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Components.h"
#include "platform/ui/Tween.h"
#include "platform/ui/World.h"

namespace Lark::test {
namespace {

using namespace plat;
using namespace plat::ui;

struct TweenFixture : ::testing::Test {
  Engine engine;
  World& world = engine.Install(std::make_unique<World>(engine));
  // Must come after world, since members are initialised in the order they are declared.
  Tweens& tweens = world.GetTweens();
};

TEST_F(TweenFixture, FadeEndsExactlyAtItsValueAndCompletesOnce) {
  Node& n = world.CreateRoot("n");
  auto& g = n.Add<CanvasGroup>();
  g.alpha = 0;
  int done = 0;
  tweens.Fade(g, 1, 0.3)->SetEase(Ease::Linear).OnComplete([&] { ++done; });
  engine.StepFrames(9);
  // 0.3 s is 18 frames, so 9 frames of a linear fade are half way. One frame is worth about 0.056,
  // which means the tolerance catches a fade that is a frame off.
  EXPECT_NEAR(g.alpha, 0.5f, 0.02f);
  engine.StepFrames(30);
  EXPECT_FLOAT_EQ(g.alpha, 1.f);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(tweens.Count(), 0u);
}

TEST_F(TweenFixture, SequenceRunsStepsInOrderAndJoinsTogether) {
  Node& n = world.CreateRoot("n");
  std::vector<std::string> log;
  auto seq = tweens.Sequence();
  seq->Append(tweens.Move(n, {100, 0}, 0.2))
      .Join(tweens.Scale(n, {2, 2}, 0.1))
      .AppendCallback(
          [&] { log.push_back("moved " + std::to_string(int(n.Transform().position.x))); })
      .AppendInterval(0.1)
      .AppendCallback([&] { log.push_back("after wait"); })
      .OnComplete([&] { log.push_back("complete"); });
  // The move takes 12 frames and the joined scale 6. After 7 frames the scale is done, while the
  // move still holds back the first callback.
  engine.StepFrames(7);
  EXPECT_FLOAT_EQ(n.Transform().scale.x, 2.f);  // the joined tween ended first
  EXPECT_TRUE(log.empty());
  engine.StepFrames(30);
  // The text "moved 100" shows that the move had reached its end value before the callback ran;
  // the cast to int would turn 99.9 into 99.
  EXPECT_EQ(log, (std::vector<std::string>{"moved 100", "after wait", "complete"}));
}

TEST_F(TweenFixture, TweensDieWithTheirTargetWithoutCompleting) {
  Node& n = world.CreateRoot("n");
  int done = 0;
  tweens.Move(n, {100, 0}, 1)->OnComplete([&] { ++done; });
  engine.StepFrames(5);
  Node::Destroy(&n);
  // Runs past the full second of the move, so a tween that outlived its node would have completed
  // by now.
  engine.StepFrames(90);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(tweens.Count(), 0u);
}

TEST_F(TweenFixture, KillWithCompleteJumpsToTheEnd) {
  Node& n = world.CreateRoot("n");
  int done = 0;
  auto t = tweens.Move(n, {100, 0}, 1);
  t->OnComplete([&] { ++done; });
  // No frame is stepped here: the end value and the callback must both come from within Kill.
  t->Kill(true);
  EXPECT_FLOAT_EQ(n.Transform().position.x, 100.f);
  EXPECT_EQ(done, 1);
}

TEST_F(TweenFixture, AnimatorStatesCompleteOnceAndLoopsNever) {
  Node& n = world.CreateRoot("n");
  auto& a = n.Add<Animator>();
  AnimState open;
  open.duration = 0.25f;
  // The empty path means the animator's own node. The keys are pairs of time and value, fading
  // from 0 to 1 over the whole state.
  open.tracks.push_back({"", AnimTrack::Property::Alpha, {{0, 0}, {0.25f, 1}}});
  AnimState idle = open;
  idle.loop = true;
  a.states["PopupOpen"] = open;
  a.states["Idle"] = idle;
  std::vector<std::string> done;
  a.on_state_complete.AddListener([&](const std::string& s) { done.push_back(s); });
  EXPECT_FALSE(a.Play("Missing"));
  ASSERT_TRUE(a.Play("PopupOpen"));
  engine.StepFrames(8);
  EXPECT_TRUE(done.empty());
  EXPECT_NEAR(a.NormalizedTime(), 8 / 60.0 / 0.25, 0.01);
  engine.StepFrames(20);
  EXPECT_EQ(done, (std::vector<std::string>{"PopupOpen"}));
  // The test never adds a CanvasGroup; the alpha track brings it about.
  EXPECT_FLOAT_EQ(n.Get<CanvasGroup>()->alpha, 1.f);
  a.Play("Idle");
  engine.StepFrames(120);
  EXPECT_EQ(done.size(), 1u);
  // 120 frames are 2 s, or 8 rounds of 0.25 s. The normalized time counts rounds instead of
  // wrapping at 1.
  EXPECT_GT(a.NormalizedTime(), 7.f);
}

// The frame loop ticks the animators it was told about as views come and go: only those on
// shown nodes, again once shown anew, and never one whose node is gone (the sanitizers would
// catch a tick on a freed animator).
TEST_F(TweenFixture, AnimatorsTickWhileTheirNodeIsShownInTheWorld) {
  Node& root = world.CreateRoot("root");
  Node& panel = root.CreateChild("panel");
  auto make = [](Node& n) -> Animator& {
    auto& a = n.Add<Animator>();
    AnimState spin;
    // With 10 s to a round, each 60 frames add 0.1 to the normalized time of an animator that
    // ticks.
    spin.duration = 10;
    a.states["Spin"] = spin;
    a.Play("Spin");
    return a;
  };
  Animator& shown = make(panel.CreateChild("shown"));
  Node& later = panel.CreateChild("later");
  later.SetActive(false);
  // Play is called while the node is inactive. The state is kept and starts to run from 0 once the
  // node is shown.
  Animator& hidden = make(later);
  engine.StepFrames(60);
  EXPECT_NEAR(shown.NormalizedTime(), 0.1, 0.01);
  EXPECT_FLOAT_EQ(hidden.NormalizedTime(), 0);

  later.SetActive(true);
  // A node active in itself but under an inactive parent does not count as shown, so hidden stays
  // at 0.
  panel.SetActive(false);
  engine.StepFrames(60);
  EXPECT_NEAR(shown.NormalizedTime(), 0.1, 0.01) << "the hidden panel's animator waits";
  EXPECT_FLOAT_EQ(hidden.NormalizedTime(), 0);
  panel.SetActive(true);
  engine.StepFrames(60);
  EXPECT_NEAR(shown.NormalizedTime(), 0.2, 0.01);
  EXPECT_NEAR(hidden.NormalizedTime(), 0.1, 0.01);

  // Taken out of the world and put back elsewhere, then destroyed.
  std::unique_ptr<Node> away = later.Detach();
  // The detached tree is owned by away. The animator object stays the same, so hidden remains a
  // valid reference and its time goes on from 0.1 after the return.
  engine.StepFrames(60);
  EXPECT_NEAR(hidden.NormalizedTime(), 0.1, 0.01);
  Node& back = root.AddChild(std::move(away));
  engine.StepFrames(60);
  EXPECT_NEAR(hidden.NormalizedTime(), 0.2, 0.01);
  // After the next frame, shown and hidden refer to destroyed animators and must not be read any
  // more.
  Node::Destroy(&back);
  Node::Destroy(&panel);
  engine.StepFrames(60);
  Node& fresh = root.CreateChild("fresh");
  Animator& again = make(fresh);
  engine.StepFrames(60);
  EXPECT_NEAR(again.NormalizedTime(), 0.1, 0.02);
}

}  // namespace
}  // namespace Lark::test
