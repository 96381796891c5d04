/*
 * Tests how a character's named motions become animations, skins, blinks, fades and sounds.
 * PlayMotion takes a layer, a motion and a character key, turns the key into an asset id and
 * starts an animation on the layer's track or changes the skin. The helpers read the result from
 * the skeleton itself: On gives the animation on a track, Shown the attachment in a slot, and
 * SePlays counts sound starts in the recording device's log. The blink timer is tested alone with
 * scripted draws, then inside a running character. Since motions take effect over time, most
 * checks follow a Frames or Run call.
 */
#include "outgame/chara/SkeletonAnimController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outgame/audio/KTAudioManager.h"
#include "outgame/chara/EyeBlinkTimer.h"
#include "outgame/chara/SkeletonMotion.h"
#include "outgame/chara/SkeletonViews.h"
#include "platform/skeleton/SkeletonGraphic.h"
#include "platform/ui/Templates.h"
#include "support/OutgameFixture.h"

namespace Lark::test {
namespace {

using plat::skel::Playback;

// A brother as the game loads him: the generated character template with its controller.
class SkeletonAnimControllerTest : public OutgameFixture {
 protected:
  SkeletonAnimController& Brother(const std::string& path = "larkStory/Texture/Character/1_ren_2") {
    auto& stage = world_->CreateRoot("stage");
    // Instantiate puts the character under the stage, so destroying the root of node_ removes
    // both.
    auto made = plat::ui::Templates::Instantiate(path, stage);
    if (!made) {
      ADD_FAILURE() << made.error();
      std::abort();
    }
    node_ = *made;
    auto* c = node_->Get<SkeletonAnimController>();
    if (!c) {
      ADD_FAILURE() << path << " carries no controller";
      std::abort();
    }
    return *c;
  }
  plat::skel::AnimationState& State(SkeletonAnimController& c) {
    return c.Graphic()->Animation()->State();
  }
  std::string On(SkeletonAnimController& c, AnimLayer layer) {
    // The layer's number is also the index of its track, and an empty track gives no entry.
    const auto* e = State(c).Current(ToInt(layer));
    return e ? e->animation->name : "(none)";
  }
  std::string Shown(SkeletonAnimController& c, const char* slot) {
    const auto& sk = c.Graphic()->Animation()->GetSkeleton();
    // A slot without a visible attachment gives null, which is reported as hidden.
    const auto* a = sk.VisibleAttachment(sk.Data().FindSlot(slot));
    return a ? a->name : "(hidden)";
  }
  int SePlays(const std::string& name) {
    int n = 0;
    for (const auto& e : audio_->Log()) {
      // The comparison adds 1 for a start of exactly this sound and 0 for anything else in the
      // log.
      n += e.kind == plat::audio::RecordingDevice::Kind::Start &&
           e.path == std::string(KTAudioManager::SePath) + name;
    }
    return n;
  }
  plat::ui::Node* node_ = nullptr;
};

TEST(ConvertCharaNameToId, KeysNamesAndIds) {
  // A key may be a name, a name with a numbered ending or an id: sho_2 gives chara02, and chara04
  // stays as it is. A key that is not known, the empty one included, falls back to chara01.
  const std::pair<const char*, const char*> cases[] = {
      {"ren", "chara01"},      {"sho_2", "chara02"},    {"Taimaru", "chara03"},
      {"chara04", "chara04"},  {"aki", "chara06"},      {"hana", "charaSub_01"},
      {"koro", "charaSub_03"}, {"muro", "charaSub_08"}, {"nobody", "chara01"},
      {"", "chara01"},         {"REN", "chara01"}};
  for (auto [key, id] : cases) EXPECT_EQ(ConvertCharaNameToId(key), id) << key;
}

struct MotionCase {
  const char* layer;
  const char* motion;
  AnimLayer track;      // where it lands; Undefined: nothing on any track
  const char* playing;  // animation on that track afterwards
  Playback playback;
  const char* skin;  // the skin afterwards
};

TEST_F(SkeletonAnimControllerTest, MotionsLandOnTheirLayersTracks) {
  // Breath and the poses loop, the other motions play once. Sweat turns the motion 1 into the
  // plain chara01_sweat, and Skin changes the skin without touching a track.
  const MotionCase cases[] = {
      {"All", "Jump", AnimLayer::All, "chara01_all_Jump", Playback::Once, "default"},
      {"All", "Breath", AnimLayer::All, "chara01_all_Breath", Playback::Loop, "default"},
      {"Eye", "2", AnimLayer::Eye, "chara01_eye_2", Playback::Once, "default"},
      {"Mouth", "5", AnimLayer::Mouth, "chara01_mouth_5", Playback::Once, "default"},
      {"Pose", "3", AnimLayer::Pose, "chara01_pose_3", Playback::Loop, "default"},
      {"Sweat", "1", AnimLayer::Sweat, "chara01_sweat", Playback::Once, "default"},
      {"Sweat", "sweatOff", AnimLayer::Sweat, "chara01_sweatOff", Playback::Once, "default"},
      {"Skin", "dark", AnimLayer::Undefined, "", Playback::Once, "chara01_dark"},
      {"Skin", "cheek", AnimLayer::Undefined, "", Playback::Once, "chara01_cheek"},
      {"Skin", "default", AnimLayer::Undefined, "", Playback::Once, "default"},
      // Names that mean nothing leave everything as it was.
      {"Sweat", "2", AnimLayer::Undefined, "", Playback::Once, "default"},
      {"Skin", "shiny", AnimLayer::Undefined, "", Playback::Once, "default"},
      {"Hat", "1", AnimLayer::Undefined, "", Playback::Once, "default"},
      {"Eye", "", AnimLayer::Undefined, "", Playback::Once, "default"},
  };
  for (const auto& c : cases) {
    auto& ren = Brother();
    Frames(1);
    std::vector<std::string> before;
    // The tracks already carry the starting motions, so they are noted first and the untouched
    // ones compared with that, not with an empty track.
    for (int t = 0; t <= 5; ++t) before.push_back(On(ren, static_cast<AnimLayer>(t)));
    auto r = SkeletonAnimController::PlayMotion(&ren, c.layer, c.motion, "ren");
    // Even the meaningless names succeed: an unknown layer, skin, sweat or empty motion is
    // ignored, not reported as an error.
    ASSERT_TRUE(r.ok()) << c.layer << " " << c.motion << ": " << r.error();
    for (int t = 0; t <= 5; ++t) {
      auto layer = static_cast<AnimLayer>(t);
      // A case with Undefined has no track of its own, so all six must be as they were before.
      if (c.track != AnimLayer::Undefined && layer == c.track) {
        EXPECT_EQ(On(ren, layer), c.playing) << c.layer << " " << c.motion;
        EXPECT_EQ(State(ren).Current(t)->playback, c.playback) << c.layer << " " << c.motion;
      } else {
        EXPECT_EQ(On(ren, layer), before[t]) << c.layer << " " << c.motion << " moved track " << t;
      }
    }
    EXPECT_EQ(ren.Graphic()->Animation()->GetSkeleton().SkinName(), c.skin)
        << c.layer << " " << c.motion;
    plat::ui::Node::Destroy(&node_->Root());
    Frames(1);
  }
}

TEST_F(SkeletonAnimControllerTest, MotionTheCharacterLacksFailsAndChangesNothing) {
  auto& ren = Brother();
  Frames(1);
  ASSERT_TRUE(SkeletonAnimController::PlayMotion(&ren, "Eye", "2", "ren").ok());
  // Unlike the ignored names above, this one is turned into an animation name that the skeleton
  // does not have, and the error quotes it in full.
  auto r = SkeletonAnimController::PlayMotion(&ren, "Eye", "blink", "ren");
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().find("chara01_eye_blink"), std::string::npos) << r.error();
  // Both the skeleton's track and the controller's own record must still hold the earlier motion;
  // a record updated before the failure would let the two drift apart.
  EXPECT_EQ(On(ren, AnimLayer::Eye), "chara01_eye_2");
  ASSERT_NE(ren.Playing(AnimLayer::Eye), nullptr);
  EXPECT_EQ(ren.Playing(AnimLayer::Eye)->AnimName, "chara01_eye_2");
  // The key hana stands for charaSub_01, whose dark skin is not part of this skeleton.
  EXPECT_FALSE(SkeletonAnimController::PlayMotion(&ren, "Skin", "dark", "hana").ok())
      << "another character's skin";
  EXPECT_TRUE(SkeletonAnimController::PlayMotion(nullptr, "Eye", "2", "ren").ok())
      << "no character shown: nothing to do";
}

TEST_F(SkeletonAnimControllerTest, SweatStartsHiddenAndFollowsItsMotions) {
  auto& ren = Brother();
  Frames(1);
  EXPECT_EQ(Shown(ren, "sweat"), "(hidden)");
  ASSERT_TRUE(SkeletonAnimController::PlayMotion(&ren, "Sweat", "sweat", "ren").ok());
  // The attachment changes when the animation is applied, not when the motion is asked for, so
  // frames have to pass first.
  Frames(2);
  EXPECT_EQ(Shown(ren, "sweat"), "sweat");
  ASSERT_TRUE(SkeletonAnimController::PlayMotion(&ren, "Sweat", "sweatOff", "ren").ok());
  Frames(2);
  EXPECT_EQ(Shown(ren, "sweat"), "(hidden)");
}

TEST_F(SkeletonAnimControllerTest, OnceMotionsHoldWhileTheIdleBreathGoesOnBeneath) {
  auto& ren = Brother();
  Frames(1);
  ASSERT_TRUE(SkeletonAnimController::PlayMotion(&ren, "All", "Sad", "ren").ok());
  Run(1.5);
  const auto* sad = State(ren).Current(ToInt(AnimLayer::All));
  ASSERT_NE(sad, nullptr);
  EXPECT_TRUE(sad->Finished()) << "played once, holding its last frame";
  // The idle breath has a track of its own, so a motion on the All track covers it without
  // stopping it.
  const auto* idle = State(ren).Current(SkeletonAnimController::kIdleTrack);
  ASSERT_NE(idle, nullptr);
  EXPECT_EQ(idle->animation->name, "chara01_all_Breath");
  EXPECT_EQ(idle->playback, Playback::Loop);
  // The chest still rises and falls under the held pose.
  const auto& sk = ren.Graphic()->Animation()->GetSkeleton();
  const int torso = sk.Data().FindBone("torso");
  // The limits start far outside any real scale, so the first frame replaces both.
  float lo = 10, hi = -10;
  for (int i = 0; i < 180; ++i) {
    Frames(1);
    lo = std::min(lo, sk.Bones()[torso].scale_y);
    hi = std::max(hi, sk.Bones()[torso].scale_y);
  }
  EXPECT_GT(hi - lo, 0.01f);
}

TEST(EyeBlinkTimer, WaitsFollowTheDrawnNumbers) {
  // Each case: the numbers drawn, the waits returned one after another.
  struct Case {
    std::vector<float> draws;
    std::vector<float> waits;
  };
  // A draw below 0.3 gives a quick wait of 0.5; otherwise a second draw d gives 0.8 + 4.2 * d. A
  // quick wait is not followed by another: the next one skips the test and uses its draw directly.
  // In the third case 0.29 gives 0.5, then 1.0 gives 5.0, and 0.3 just misses the quick wait, so
  // 0.0 gives 0.8.
  const Case cases[] = {
      {{0.5f}, {0.8f + 4.2f * 0.5f}},
      {{0.0f}, {0.5f, 0.8f}},
      {{0.29f, 1.0f, 0.3f, 0.0f}, {0.5f, 5.0f, 0.8f + 4.2f * 0.0f}},
      {{0.1f, 0.5f, 0.1f, 0.5f}, {0.5f, 2.9f, 0.5f, 2.9f}},
  };
  for (const auto& c : cases) {
    size_t i = 0;
    // The draws are used in turn and start over at the end, so a case lists no more than it needs.
    EyeBlinkTimer t([&] { return c.draws[i++ % c.draws.size()]; });
    for (size_t k = 0; k < c.waits.size(); ++k) {
      EXPECT_NEAR(t.GetNextWaitTime(), c.waits[k], 1e-5) << "wait " << k;
    }
  }
  size_t i = 0;
  // The ends of the range, 0 and 1, must give exactly the shortest and the longest wait.
  const float draws[] = {0.0f, 1.0f};
  EyeBlinkTimer t([&] { return draws[i++ % 2]; });
  EXPECT_NEAR(t.GetRandomWaitTime(), EyeBlinkTimer::MinWaitTime, 1e-6);
  EXPECT_NEAR(t.GetRandomWaitTime(), EyeBlinkTimer::MaxWaitTime, 1e-6);
}

// With the draws fixed the blinks fall at known moments: 0.5 s (a quick one follows), then
// 2.9 s later, and so on; an Eye motion starts the count afresh, and replacing the mouth or the
// pose does not stop the blinking.
TEST_F(SkeletonAnimControllerTest, BlinksAtTheTimersWaitsOnTheEyesMotion) {
  auto& ren = Brother();
  Frames(1);
  size_t n = 0;
  const float draws[] = {0.1f, 0.5f};
  ren.BlinkTimer() = EyeBlinkTimer([&] { return draws[n++ % 2]; });
  // Playing an Eye motion makes the count begin here with the scripted draws, and not with the
  // wait already running since the character started.
  ASSERT_TRUE(SkeletonAnimController::PlayMotion(&ren, "Eye", "1", "ren").ok());
  const double start = engine_->Time();
  std::vector<double> blinks;
  const plat::skel::TrackEntry* last = nullptr;
  auto watch = engine_->OnPhase(plat::Phase::Late, [&] {
    const auto* e = State(ren).Current(ToInt(AnimLayer::Eye));
    // A blink replays the same animation as a new track entry, so it is recognised by the changed
    // pointer and not by the name. The first entry seen has nothing before it and is not counted.
    if (e && e != last && e->animation->name.find("_eye_") != std::string::npos && last)
      blinks.push_back(engine_->Time());
    last = e;
  });
  // With waits of 0.5, 2.9 and 0.5 the blinks fall at 0.5, 3.4 and 3.9 s; the next would come at
  // 6.8 s.
  Run(4.0);
  ASSERT_EQ(blinks.size(), 3u);
  const double frame = engine_->FrameDuration();
  // A blink can start only on a frame, hence a tolerance given in frames.
  EXPECT_NEAR(blinks[0] - start, 0.5, 2.5 * frame);
  EXPECT_NEAR(blinks[1] - blinks[0], 2.9, 2.5 * frame);
  EXPECT_NEAR(blinks[2] - blinks[1], 0.5, 2.5 * frame);
  EXPECT_EQ(On(ren, AnimLayer::Eye), "chara01_eye_1");

  ASSERT_TRUE(SkeletonAnimController::PlayMotion(&ren, "Eye", "3", "ren").ok());
  // The watcher takes the new Eye motion for a blink as well, so one frame is run to let it be
  // noted before the list is cleared.
  Frames(1);
  blinks.clear();
  ASSERT_TRUE(SkeletonAnimController::PlayMotion(&ren, "Mouth", "2", "ren").ok());
  ASSERT_TRUE(SkeletonAnimController::PlayMotion(&ren, "Mouth", "3", "ren").ok());
  ASSERT_TRUE(SkeletonAnimController::PlayMotion(&ren, "Pose", "2", "ren").ok());
  // Blinks are due at 0.5 and 3.4 s and the third at 3.9 s, so 3.7 s ends between them. Had the
  // mouth or pose restarted the count or stopped it, the number would differ.
  Run(3.7);
  EXPECT_EQ(blinks.size(), 2u) << "0.5 s, then 2.9 s after it";
  EXPECT_EQ(On(ren, AnimLayer::Eye), "chara01_eye_3") << "blinks replay the eyes' own motion";
}

TEST_F(SkeletonAnimControllerTest, FadesAndSilhouette) {
  auto& ren = Brother();
  Frames(1);
  auto* g = ren.Graphic();
  ren.FadeIn();
  EXPECT_EQ(g->alpha, 0);
  // A fade takes about half a second, so 0.25 s is its middle, and the tolerance allows for whole
  // frames.
  Run(0.25);
  EXPECT_NEAR(g->alpha, 0.5, 0.06);
  Run(0.3);
  EXPECT_EQ(g->alpha, 1);
  ren.FadeOut();
  Run(0.25);
  EXPECT_NEAR(g->alpha, 0.5, 0.06);
  ren.FadeIn();  // a fade in the middle of another starts from nothing
  EXPECT_EQ(g->alpha, 0);
  Run(0.6);
  EXPECT_EQ(g->alpha, 1);

  // A silhouette holder over the character draws him in one colour while it is on.
  auto& shadow = node_->Parent()->Add<SkeletonColorOverwrite>();
  shadow.shadowMaterial = plat::ui::Color::Rgba(20, 20, 40);
  Frames(1);
  ASSERT_TRUE(g->silhouette.has_value());
  EXPECT_EQ(*g->silhouette, shadow.shadowMaterial);
  node_->Parent()->SetActive(false);
  // No frame is run in between: switching the parent off must clear the colour at once.
  EXPECT_FALSE(g->silhouette.has_value()) << "switched off, he has his colours back";
  node_->Parent()->SetActive(true);
  Frames(1);
  EXPECT_TRUE(g->silhouette.has_value());
}

// "Jump" and "Happy" both raise "playSE"; only the first one of the character's life is heard.
TEST_F(SkeletonAnimControllerTest, PlaysItsSoundOnceAndThenStopsListening) {
  auto& ren = Brother();
  Frames(1);
  ASSERT_TRUE(SkeletonAnimController::PlayMotion(&ren, "All", "Jump", "ren").ok());
  // The sound is raised by an event inside the animation, so time has to pass before the log can
  // show it.
  Run(1.0);
  EXPECT_EQ(SePlays(SkeletonAnimController::kSeName), 1);
  ASSERT_TRUE(SkeletonAnimController::PlayMotion(&ren, "All", "Happy", "ren").ok());
  Run(1.0);
  ASSERT_TRUE(SkeletonAnimController::PlayMotion(&ren, "All", "Jump", "ren").ok());
  Run(1.0);
  // The count never falls, so one check at the end covers both Happy and the second Jump.
  EXPECT_EQ(SePlays(SkeletonAnimController::kSeName), 1);
}

}  // namespace
}  // namespace Lark::test
