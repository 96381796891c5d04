/*
 * Checks how animations playing on numbered tracks turn into bone positions, visible slots, events
 * and a drawable pose. Tests start an animation on a track, advance time with one or more updates,
 * and then read the skeleton, the track's current entry or the pose, because new values appear
 * only once an update has applied them. The expected numbers rest on the shared test skeleton,
 * whose animations are simple enough to work out by hand. Together the tests cover sampling, track
 * priority, cross-fades, event delivery, skins, tint and refused requests.
 */
#include "platform/skeleton/AnimationState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/skeleton/SkeletonAnimation.h"
#include "support/SkeletonFixture.h"

namespace Lark::test {
namespace {

using plat::skel::Playback;
using plat::skel::SkeletonAnimation;

// GoogleTest builds a new fixture for each test, so no track, skin or listener carries over from
// one test to the next.
class AnimationStateTest : public ::testing::Test {
 protected:
  SkeletonAnimation anim{Lark::test::TestSkeleton()};

  // Index 1 is the body, the bone that most of the movement checks read; the arm at index 2 is its
  // child.
  const plat::skel::BoneState& Body() { return anim.GetSkeleton().Bones()[1]; }
  // Resolves the slot name to an index and asks for the attachment visible there. A null result
  // becomes "(hidden)", so tests can compare plain strings in both cases.
  std::string Shown(const char* slot) {
    const auto& sk = anim.GetSkeleton();
    const auto* a = sk.VisibleAttachment(sk.Data().FindSlot(slot));
    return a ? a->name : "(hidden)";
  }
  // Passes no mix duration, so a replacement fades for the time declared in the skeleton data. A
  // failed assertion here leaves only this helper, and the calling test carries on.
  void Play(int track, const char* name, Playback p = Playback::Once) {
    auto r = anim.State().SetAnimation(track, name, p);
    ASSERT_TRUE(r.ok()) << r.error();
  }
  // Advances in frame-sized steps, as the engine does.
  void Run(float seconds, float step = 1.0f / 60) {
    // Adding 0.5 rounds to the nearest step count, so a quotient that lands just under a whole
    // number loses no step: 1.5 s at 0.01 s gives 150 updates.
    int n = static_cast<int>(seconds / step + 0.5f);
    for (int i = 0; i < n; ++i) anim.Update(step);
  }
};

// One sample: the animation is started, advanced once by the whole of "at", and the body's x and
// rotation are compared.
struct SampleCase {
  const char* animation;
  Playback playback;
  float at;
  float body_x, body_rotation;
};

TEST_F(AnimationStateTest, TimelinesSampledAtChosenTimes) {
  // "move" runs x from 0 to 10 in one second, so Once at 3.0 holds 10, while Loop at 2.75 is 0.75
  // into its third pass and gives 7.5. "smooth" follows 3t² - 2t³: at 0.25 that is 0.15625, or
  // 1.5625 of 10. "turn" does not interpolate; it stays at 0 until its key at 1.0 and then jumps
  // to 90.
  const SampleCase cases[] = {
      {"move", Playback::Once, 0.0f, 0, 0},     {"move", Playback::Once, 0.25f, 2.5f, 0},
      {"move", Playback::Once, 1.0f, 10, 0},    {"move", Playback::Once, 3.0f, 10, 0},
      {"move", Playback::Loop, 1.25f, 2.5f, 0}, {"move", Playback::Loop, 2.75f, 7.5f, 0},
      {"smooth", Playback::Once, 0.5f, 5, 0},   {"smooth", Playback::Once, 0.25f, 1.5625f, 0},
      {"turn", Playback::Once, 0.99f, 0, 0},    {"turn", Playback::Once, 1.0f, 0, 90},
      {"still", Playback::Loop, 5.0f, 0, 0},
  };
  for (const auto& c : cases) {
    // A new instance for each case starts at time zero with nothing to fade from, so the expected
    // values depend on the sampled time alone.
    SkeletonAnimation a{Lark::test::TestSkeleton()};
    ASSERT_TRUE(a.State().SetAnimation(1, c.animation, c.playback).ok());
    a.Update(c.at);
    const auto& body = a.GetSkeleton().Bones()[1];
    EXPECT_NEAR(body.x, c.body_x, 1e-3) << c.animation << " at " << c.at;
    EXPECT_NEAR(body.y, -100, 1e-3) << "setup value kept where nothing is keyed";
    EXPECT_NEAR(body.rotation, c.body_rotation, 1e-3) << c.animation << " at " << c.at;
  }
}

TEST_F(AnimationStateTest, StateIsTheSameHoweverTimeIsSliced) {
  SkeletonAnimation coarse{Lark::test::TestSkeleton()};
  Play(1, "move", Playback::Loop);
  Play(4, "sweat");
  ASSERT_TRUE(coarse.State().SetAnimation(1, "move", Playback::Loop).ok());
  ASSERT_TRUE(coarse.State().SetAnimation(4, "sweat", Playback::Once).ok());
  // One instance takes 150 small steps and the other two of 0.75 s. Both reach 1.5 s, past the
  // loop point of "move", so wrapping is compared too.
  Run(1.5f, 0.01f);
  coarse.Update(0.75f);
  coarse.Update(0.75f);
  const auto& fine_pose = anim.CurrentPose();
  const auto& coarse_pose = coarse.CurrentPose();
  ASSERT_EQ(fine_pose.size(), coarse_pose.size());
  for (size_t i = 0; i < fine_pose.size(); ++i) {
    EXPECT_NEAR(fine_pose[i].transform.tx, coarse_pose[i].transform.tx, 1e-3);
    EXPECT_NEAR(fine_pose[i].transform.ty, coarse_pose[i].transform.ty, 1e-3);
  }
}

TEST_F(AnimationStateTest, ChildBonesFollowTheirParents) {
  Play(1, "turn");
  anim.Update(1.0f);  // body turned 90 degrees clockwise at (0, -100)
  // The arm sits 50 along +x from the body. Y grows downwards, so the clockwise quarter turn
  // carries that offset to +y: -100 + 50 = -50.
  const auto& arm = anim.GetSkeleton().Bones()[2];
  EXPECT_NEAR(arm.world.tx, 0, 1e-3);
  EXPECT_NEAR(arm.world.ty, -50, 1e-3);  // the arm's +x offset now points down
}

TEST_F(AnimationStateTest, ReplacingOneTrackLeavesTheOthers) {
  Play(1, "move", Playback::Loop);
  Play(2, "blink", Playback::Loop);
  Run(0.5f);
  // The entry's address is kept as well as its time, so rebuilding the untouched track with equal
  // values would also fail the test.
  const auto* eye_before = anim.State().Current(2);
  double eye_time = eye_before->time;
  Play(1, "turn");
  EXPECT_EQ(anim.State().Current(2), eye_before);
  EXPECT_DOUBLE_EQ(anim.State().Current(2)->time, eye_time);
  EXPECT_EQ(anim.State().Current(1)->animation->name, "turn");
  anim.Update(0.05f);
  EXPECT_EQ(Shown("eye"), "eye_closed");  // 0.55 s into a 0.2 s loop
}

TEST_F(AnimationStateTest, LaterTracksOverrideEarlierOnes) {
  Play(1, "move");
  Play(3, "over");
  anim.Update(0.5f);
  EXPECT_NEAR(Body().x, 100, 1e-3);
  anim.State().ClearTrack(3);
  // Clearing a track shows in the bones only after another update. The step is tiny so that "move"
  // stays almost at its halfway value of 5, well within the 0.01 tolerance.
  anim.Update(0.0001f);
  EXPECT_NEAR(Body().x, 5, 0.01);
}

TEST_F(AnimationStateTest, MixingCrossFadesOverTheMixDuration) {
  Play(1, "move");
  anim.Update(1.0f);  // held at x = 10
  Play(1, "still");   // declared mix 0.5 s
  // Halfway through the 0.5 s mix, the held 10 and the 0 of "still" weigh the same, giving 5. The
  // next 0.25 s completes the fade.
  anim.Update(0.25f);
  EXPECT_NEAR(Body().x, 5, 1e-3);
  anim.Update(0.25f);
  EXPECT_NEAR(Body().x, 0, 1e-3);
  EXPECT_EQ(anim.State().Current(1)->mixing_from, nullptr) << "the old entry is let go";

  // A mix of 0 asked by the caller switches at once, whatever the data says.
  Play(1, "move");
  anim.Update(1.0f);
  // The explicit 0 overrides the declared 0.5 s. With the declared mix, x would still be about 9.8
  // after the 0.01 s step below.
  ASSERT_TRUE(anim.State().SetAnimation(1, "still", Playback::Once, 0.0f).ok());
  anim.Update(0.01f);
  EXPECT_NEAR(Body().x, 0, 1e-3);
}

TEST_F(AnimationStateTest, RepeatedReplacementKeepsTheFadeChainShort) {
  // The replacements come 0.01 s apart and each asks for a 10 s fade, so none can finish during
  // the loop. Without a limit, 100 entries would hang from one another through mixing_from.
  for (int i = 0; i < 100; ++i) {
    ASSERT_TRUE(anim.State().SetAnimation(1, i % 2 ? "move" : "over", Playback::Loop, 10.0f).ok());
    anim.Update(0.01f);
  }
  int depth = 0;
  // Counts the current entry as well, so at most three older ones may still be fading beneath it.
  for (auto* e = anim.State().Current(1); e; e = e->mixing_from.get()) ++depth;
  EXPECT_LE(depth, 4);
}

TEST_F(AnimationStateTest, LoopRepeatsWhileOnceHoldsItsLastFrame) {
  Play(1, "blink", Playback::Once);
  Play(2, "move", Playback::Loop);
  // The 1.15 s outlast the single blink, which keeps its final open eye, and put the looping
  // "move" 0.15 s into its second pass, hence x near 1.5.
  Run(1.15f);
  EXPECT_EQ(Shown("eye"), "eye_open");
  EXPECT_TRUE(anim.State().Current(1)->Finished());
  EXPECT_FALSE(anim.State().Current(2)->Finished());
  EXPECT_NEAR(Body().x, 1.5, 0.02);
}

TEST_F(AnimationStateTest, EventsFireOncePerPass) {
  std::vector<std::string> got;
  anim.State().SetListener([&](const plat::skel::Event& e) {
    // Records each event as its name and its time in whole tenths of a second, so "playSE@5" is
    // the key at 0.5 s. Times are relative to the animation, so they repeat on every pass.
    got.push_back(e.data->name + "@" + std::to_string(static_cast<int>(e.time * 10)));
  });
  Play(5, "beat", Playback::Loop);
  // In 2.25 s the loop begins three passes but reaches 0.5 s in only two of them: three ticks and
  // two playSE.
  Run(2.25f);
  EXPECT_EQ(got, (std::vector<std::string>{"tick@0", "playSE@5", "tick@0", "playSE@5", "tick@0"}));

  got.clear();
  Play(5, "beat", Playback::Once);
  Run(3.0f);
  EXPECT_EQ(got, (std::vector<std::string>{"tick@0", "playSE@5"}));

  got.clear();
  Play(5, "tail", Playback::Once);
  anim.Update(1.0f);  // lands exactly on the end key
  // The playhead already rests on the end key, so more updates must not raise it again.
  anim.Update(1.0f);
  anim.Update(0.5f);
  EXPECT_EQ(got, (std::vector<std::string>{"tick@10"}));

  got.clear();
  Play(5, "beat", Playback::Loop);
  // Three full passes raise six events and the start of the fourth adds one tick, making seven.
  anim.Update(3.25f);  // one big step still raises every pass
  EXPECT_EQ(got.size(), 7u);
}

TEST_F(AnimationStateTest, EventDataCarriesDeclaredValues) {
  std::string se;
  anim.State().SetListener([&](const plat::skel::Event& e) {
    if (e.data->name == "playSE") se = e.data->string_value;
  });
  Play(1, "beat");
  anim.Update(0.6f);
  EXPECT_EQ(se, "kachinko");
}

TEST_F(AnimationStateTest, ListenerMayReplaceTheTrackThatRaisedTheEvent) {
  int calls = 0;
  anim.State().SetListener([&](const plat::skel::Event&) {
    ++calls;
    // Replacing the track must not drop the second event of the same update, so the listener runs
    // twice.
    ASSERT_TRUE(anim.State().SetAnimation(5, "still", Playback::Once).ok());
  });
  Play(5, "beat", Playback::Loop);
  anim.Update(0.75f);  // two events in one update; the first one replaces the track
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(anim.State().Current(5)->animation->name, "still");
}

// "beat" raises two events in one update of 0.75 s; the listener leaves at the first.
TEST_F(AnimationStateTest, ListenerMayRemoveOrReplaceItselfMidUpdate) {
  int first = 0, second = 0;
  anim.State().SetListener([&](const plat::skel::Event&) {
    ++first;
    // The listener clears itself while it is being called. The second event then finds no
    // listener, which must neither throw nor raise the count.
    anim.State().SetListener(nullptr);
  });
  Play(5, "beat", Playback::Loop);
  EXPECT_NO_THROW(anim.Update(0.75f));
  EXPECT_EQ(first, 1);
  EXPECT_NO_THROW(anim.Update(1.0f));
  EXPECT_EQ(first, 1) << "removed for good";

  first = 0;
  anim.State().SetListener([&](const plat::skel::Event&) {
    ++first;
    // Both lambdas capture the test's own locals by reference, so the new one remains valid after
    // the one that installed it is replaced.
    anim.State().SetListener([&](const plat::skel::Event&) { ++second; });
  });
  Play(5, "beat", Playback::Loop);
  anim.Update(0.75f);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1) << "the replacement hears the rest of the update";
}

TEST_F(AnimationStateTest, UnknownAnimationOrSkinIsReportedAndChangesNothing) {
  Play(2, "move", Playback::Loop);
  // Comparing this address later shows that the refused request left the playing entry in place,
  // not merely one of the same name.
  const auto* before = anim.State().Current(2);
  auto r = anim.State().SetAnimation(2, "tester_eye_99", Playback::Once);
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().find("tester_eye_99"), std::string::npos);
  EXPECT_EQ(anim.State().Current(2), before);
  EXPECT_FALSE(anim.State().SetAnimation(-1, "move", Playback::Once).ok());
  EXPECT_FALSE(anim.State().SetAnimation(99, "move", Playback::Once).ok());

  ASSERT_TRUE(anim.GetSkeleton().SetSkin("tester_dark").ok());
  auto s = anim.GetSkeleton().SetSkin("tester_shiny");
  ASSERT_FALSE(s.ok());
  EXPECT_NE(s.error().find("tester_shiny"), std::string::npos);
  EXPECT_EQ(anim.GetSkeleton().SkinName(), "tester_dark");
}

TEST_F(AnimationStateTest, SkinsSwapAttachments) {
  auto images = [&] {
    std::vector<std::string> out;
    // The pose follows slot order and omits hidden slots, so this list checks both the choice of
    // pictures and the drawing order.
    for (const auto& p : anim.CurrentPose()) out.push_back(*p.image);
    return out;
  };
  anim.Update(0.01f);
  EXPECT_EQ(images(), (std::vector<std::string>{"img/body", "img/eye_open", "img/sweat"}));
  ASSERT_TRUE(anim.GetSkeleton().SetSkin("tester_dark").ok());
  anim.Update(0.01f);
  EXPECT_EQ(images(), (std::vector<std::string>{"img/body_dark", "img/eye_open", "img/sweat"}))
      << "other slots fall back to the default skin";
  // Skins do not stack: the body returns to its default picture when the dark skin is swapped out,
  // and the cheek appears in its own slot, between eye and sweat.
  ASSERT_TRUE(anim.GetSkeleton().SetSkin("tester_cheek").ok());
  anim.Update(0.01f);
  EXPECT_EQ(images(),
            (std::vector<std::string>{"img/body", "img/eye_open", "img/cheek", "img/sweat"}));
  ASSERT_TRUE(anim.GetSkeleton().SetSkin("default").ok());
  anim.Update(0.01f);
  EXPECT_EQ(images().size(), 3u);
}

TEST_F(AnimationStateTest, SweatSlotHiddenAndShown) {
  // An empty optional hides the slot. No animation is playing to key it, so the update that
  // follows must leave it alone.
  ASSERT_TRUE(anim.GetSkeleton().SetSlotAttachment("sweat", std::nullopt).ok());
  anim.Update(0.01f);
  EXPECT_EQ(Shown("sweat"), "(hidden)") << "hidden by its owner, it stays hidden";
  Play(5, "sweat");
  anim.Update(0.5f);
  EXPECT_EQ(Shown("sweat"), "sweat");
  EXPECT_NEAR(anim.GetSkeleton().Bones()[3].y, -140, 1e-3);
  // A mix of 0 lets the hidden key take effect at the next small step instead of after a fade. The
  // later two-second run checks that the slot stays hidden once the animation has ended.
  ASSERT_TRUE(anim.State().SetAnimation(5, "sweatOff", Playback::Once, 0.0f).ok());
  anim.Update(0.01f);
  EXPECT_EQ(Shown("sweat"), "(hidden)");
  Run(2.0f);
  EXPECT_EQ(Shown("sweat"), "(hidden)");
  EXPECT_FALSE(anim.GetSkeleton().SetSlotAttachment("hat", std::nullopt).ok());
  EXPECT_FALSE(anim.GetSkeleton().SetSlotAttachment("sweat", "rain").ok());
}

TEST_F(AnimationStateTest, SlotColourAndSkeletonTint) {
  Play(1, "fade");
  anim.Update(0.5f);
  ASSERT_FALSE(anim.CurrentPose().empty());
  EXPECT_NEAR(anim.CurrentPose()[0].color.a, 0.5, 1e-3);
  // The skeleton's colour multiplies each slot's colour, so an opaque eye ends up with alpha 0.5
  // and no green.
  anim.GetSkeleton().color = {1, 0, 0, 0.5f};
  anim.Update(0.5f);  // body fully transparent: left out of the pose
  ASSERT_EQ(anim.CurrentPose().size(), 2u);
  EXPECT_EQ(*anim.CurrentPose()[0].image, "img/eye_open");
  EXPECT_NEAR(anim.CurrentPose()[0].color.g, 0, 1e-6);
  EXPECT_NEAR(anim.CurrentPose()[0].color.a, 0.5, 1e-6);
}

TEST_F(AnimationStateTest, PoseTransformPlacesThePictureOnItsBone) {
  anim.Update(0.01f);
  const auto& body = anim.CurrentPose()[0];  // 40 x 80 centred on (0, -100)
  // Picture coordinates begin at the top left corner, so the transform must include the centring:
  // 0 - 40/2 = -20 and -100 - 80/2 = -140.
  auto tl = body.transform.Apply({0, 0});
  auto br = body.transform.Apply({body.width, body.height});
  EXPECT_NEAR(tl.x, -20, 1e-3);
  EXPECT_NEAR(tl.y, -140, 1e-3);
  EXPECT_NEAR(br.x, 20, 1e-3);
  EXPECT_NEAR(br.y, -60, 1e-3);
}

}  // namespace
}  // namespace Lark::test
