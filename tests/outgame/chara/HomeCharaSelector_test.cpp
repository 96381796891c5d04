/*
 * Plays the home screen's brother selector with pointer input, over a separate view of the
 * panorama. Arrows and swipes start a slide that changes the selected brother, scrolls the
 * panorama and reports to the callback given to Init, which notes the numbers in changes_. Slide
 * then runs the frames and samples the panorama's offset, so that the whole path can be checked
 * and not just its end. Tests needing their own rows or tutorial phase set them first, build a
 * second selector and point root_ and selector_ at it before calling Init.
 */
#include "outgame/chara/HomeCharaSelector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "outgame/audio/KTAudioManager.h"
#include "outgame/chara/CharaSelectDragHandler.h"
#include "outgame/chara/HomeBG.h"
#include "outgame/chara/SkeletonAnimController.h"
#include "platform/core/Engine.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Components.h"
#include "support/HomeFixture.h"

namespace Lark::test {
namespace {

// The selector's own view over the panorama, as the home screen nests them.
class HomeCharaSelectorTest : public HomeFixture {
 protected:
  void SetUp() override {
    HomeFixture::SetUp();
    bg_root_ = &View("Prefabs/UI/Chara/HomeBG");
    root_ = &View("Prefabs/UI/Chara/HomeCharaSelector");
    selector_ = root_->Get<HomeCharaSelector>();
    ASSERT_NE(selector_, nullptr);
  }
  void Init(int brother) {
    // The callback is also called for the brother Init starts with, which is why the expected
    // lists of changes begin with him.
    selector_->Init(brother, [this](int i) { changes_.push_back(i); });
    Frames(1);
  }
  float Offset() { return bg_root_->Find("bg")->Get<plat::ui::Image>()->uv_offset.x; }
  // Runs the slide, noting the panorama's offset every frame.
  std::vector<float> Slide() {
    std::vector<float> seen;
    // 40 frames are enough for a slide to end, so the last sample is the resting offset.
    for (int i = 0; i < 40; ++i) {
      Frames(1);
      seen.push_back(Offset());
    }
    return seen;
  }
  void Drag(float dx) {
    const plat::ui::Vec2 at{375, 700};
    world_->PointerDown(at);
    const int steps = 15;
    // The finger moves a fifteenth of the way per frame, as a real swipe does, instead of jumping
    // to its end.
    for (int i = 1; i <= steps; ++i) {
      world_->PointerMove({at.x + dx * i / steps, at.y});
      Frames(1);
    }
    world_->PointerUp({at.x + dx, at.y});
    Frames(1);
  }
  void Tap(const char* name) {
    // The rectangle is valid only after a layout pass; without it the press could miss a view that
    // was just made.
    world_->Layout();
    auto r = root_->FindDeep(name)->WorldRect();
    world_->PointerDown({r.x + r.w / 2, r.y + r.h / 2});
    world_->PointerUp({r.x + r.w / 2, r.y + r.h / 2});
    Frames(1);
  }
  bool Shown(int brother) {
    // Checks the index, the asset and the visibility together, since the number could change while
    // the old brother is still on screen. The asset name is built for one-digit numbers.
    auto* c = selector_->Selected();
    return selector_->SelectedIndex() == brother && c && c->GetNode().ActiveInHierarchy() &&
           c->AssetId() == "chara0" + std::to_string(brother);
  }

  plat::ui::Node* bg_root_ = nullptr;
  plat::ui::Node* root_ = nullptr;
  HomeCharaSelector* selector_ = nullptr;
  std::vector<int> changes_;
};

TEST_F(HomeCharaSelectorTest, ArrowsSlideToTheNextBrotherAndScrollHisSixth) {
  Init(1);
  EXPECT_TRUE(Shown(1));
  EXPECT_EQ(changes_, std::vector<int>{1});
  EXPECT_NEAR(Offset(), 0.58333f, 1e-3) << "his own sixth from the start";

  Tap("nextRight");
  Tap("nextRight");  // dropped: the slide is running
  auto seen = Slide();
  EXPECT_TRUE(Shown(2));
  EXPECT_EQ(changes_, (std::vector<int>{1, 2}));
  EXPECT_NEAR(seen.back(), 0.75f, 1e-3);
  // The offset may rest but not go back; the 1e-4 absorbs rounding.
  for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i] + 1e-4f, seen[i - 1]) << i;
  std::vector<SkeletonAnimController*> shown;
  // The other brothers may stay loaded, so the search has to find one active controller.
  root_->Find("characterRoot")->GetInChildren(shown);
  EXPECT_EQ(shown.size(), 1u) << "only the selected brother is active";

  Tap("nextLeft");
  Slide();
  EXPECT_TRUE(Shown(1));
  EXPECT_EQ(changes_, (std::vector<int>{1, 2, 1}));
}

// Across the wrap the panorama still moves by one sixth, the short way round.
TEST_F(HomeCharaSelectorTest, SwipesWrapBetweenTheFirstAndTheLastBrother) {
  Init(1);
  Drag(300);  // the finger moves right: the brother before, 6
  auto back = Slide();
  EXPECT_TRUE(Shown(6));
  // Going from 0.58333 down to 0.41667 is one sixth. The slide runs one turn higher, from 1.58333
  // to 1.41667, so its samples stay above 1.4 until it ends.
  EXPECT_GT(back.front(), 1.4f) << "counted from 1 + his sixth";
  for (size_t i = 1; i < back.size(); ++i) EXPECT_LE(back[i], back[i - 1] + 1e-4f);
  EXPECT_NEAR(back.back(), 0.41667f, 1e-3);
  int wraps = 0;
  // A step of the slide is far below 0.9, so a drop that large can only be the whole turn taken
  // off at the end, from 1.41667 to 0.41667.
  for (size_t i = 1; i < back.size(); ++i) wraps += back[i - 1] - back[i] > 0.9f;
  EXPECT_EQ(wraps, 1) << "back into [0, 1) once the slide ended, the same picture";

  Drag(-300);  // to the next, 1 again
  auto forth = Slide();
  EXPECT_TRUE(Shown(1));
  for (size_t i = 1; i < forth.size(); ++i) EXPECT_GE(forth[i] + 1e-4f, forth[i - 1]);
  EXPECT_NEAR(forth.back(), 0.58333f, 1e-3);
  EXPECT_EQ(changes_, (std::vector<int>{1, 6, 1}));
}

TEST_F(HomeCharaSelectorTest, ShortDragsChangeNothingAndALongOneChangesOnce) {
  Init(3);
  // 99 is just too short to count as a swipe, in either direction.
  Drag(99);
  Slide();
  EXPECT_TRUE(Shown(3));
  Drag(-99);
  Slide();
  EXPECT_TRUE(Shown(3));
  // Six times that distance still moves on by one brother, from 3 to 4.
  Drag(-600);
  Slide();
  EXPECT_TRUE(Shown(4));
  EXPECT_EQ(root_->FindDeep("dragHandler")->Get<CharaSelectDragHandler>()->State(),
            CharaSelectDragHandler::DragState::ReadyToDrag);
  EXPECT_EQ(changes_, (std::vector<int>{3, 4}));
}

TEST_F(HomeCharaSelectorTest, BeforeTheTutorialEndsTheBrotherStays) {
  Tutorial().SetMainPhase(TutorialPhase::Home);
  // This view is made with the tutorial phase already set. The first one is switched off so that
  // it does not take the pointer, and the helpers follow root_ and selector_ to the new one.
  auto& other = View("Prefabs/UI/Chara/HomeCharaSelector");
  auto* selector = other.Get<HomeCharaSelector>();
  root_->SetActive(false);
  root_ = &other;
  selector_ = selector;
  Init(2);
  EXPECT_FALSE(root_->FindDeep("nextRight")->Get<plat::ui::Button>()->interactable);
  EXPECT_FALSE(root_->FindDeep("nextLeft")->Get<plat::ui::Button>()->interactable);
  // The arrows are not the only way to change the brother, so a swipe long enough to count
  // elsewhere is tried too.
  Drag(-300);
  Slide();
  EXPECT_TRUE(Shown(2));
  EXPECT_EQ(root_->FindDeep("dragHandler")->Get<CharaSelectDragHandler>()->State(),
            CharaSelectDragHandler::DragState::ReadyToDrag)
      << "the ignored swipe let the handler go";
  selector_->UpdateArrowAlpha(false);
  EXPECT_FLOAT_EQ(root_->FindDeep("CharaChange")->Get<plat::ui::CanvasGroup>()->alpha, 0.6f);
}

TEST_F(HomeCharaSelectorTest, ATapPlaysTheNextReactionWithItsBubble) {
  HomeCharacterEntity a, b;
  a.Id = 1, a.CharaId = 5, a.Type = "DEFAULT", a.Whole = "Breath", a.Eye = "1";
  b.Id = 2, b.CharaId = 5, b.Type = "NORMAL", b.Whole = "Happy", b.Eye = "2";
  b.Voice = "sample_voice", b.Phrase = "見て見て！";
  // Two rows make a cycle of two: the first tap plays the phrase, the second the silent default
  // and the third the phrase again.
  M().HomeCharacterList = {a, b};
  auto& other = View("Prefabs/UI/Chara/HomeCharaSelector");  // made after the rows are there
  root_->SetActive(false);
  root_ = &other;
  selector_ = other.Get<HomeCharaSelector>();
  Init(5);
  selector_->PlayDefaultCharaAction();
  auto* bubble = root_->FindDeep("phraseObj");
  EXPECT_FALSE(bubble->ActiveSelf()) << "the default row is silent";

  Tap("tapZone");
  EXPECT_EQ(selector_->Selected()->Playing(AnimLayer::All)->AnimName, "chara05_all_Happy");
  ASSERT_TRUE(bubble->ActiveSelf());
  EXPECT_EQ(root_->FindDeep("phraseText")->Get<plat::ui::Text>()->text, "見て見て！");
  auto* animator = bubble->Get<plat::ui::Animator>();
  EXPECT_EQ(animator->CurrentState(), HomeCharaSelector::kPhraseState);
  EXPECT_EQ(Starts(std::string(KTAudioManager::VoicePath) + "sample_voice"), 1);
  // Lets the bubble's animation get well past its start, so that a time below 0.1 after the last
  // tap proves a restart.
  Run(1.0);
  Tap("tapZone");  // back to the silent default: the bubble plays on
  Tap("tapZone");  // the phrase again: its state starts over
  EXPECT_LT(animator->NormalizedTime(), 0.1f);
}

// The home screen makes the brother while the selector is hidden and plays his default row as
// it shows him; the character's own starting motions must not cover that row on his first
// frames, nor on the brother a slide brings in.
TEST_F(HomeCharaSelectorTest, TheDefaultRowHoldsOverTheCharactersStartingMotions) {
  // The whole-body motion is Jump and not the idle Breath, so a starting motion that covers the
  // row shows up in the checks.
  auto row = [](int id, int brother, const char* eye, const char* pose) {
    HomeCharacterEntity r;
    r.Id = id, r.CharaId = brother, r.Type = "DEFAULT", r.Whole = "Jump", r.Eye = eye;
    r.Mouth = "2", r.Pose = pose, r.Sweat = "0", r.Skin = "default";
    return r;
  };
  M().HomeCharacterList = {row(1, 3, "2", "3"), row(2, 4, "6", "2")};
  auto& other = View("Prefabs/UI/Chara/HomeCharaSelector");
  root_->SetActive(false);
  root_ = &other;
  selector_ = other.Get<HomeCharaSelector>();
  // Follows the order of the home screen: the brother is made while the view is inactive, and his
  // row is played after it has been switched on.
  root_->SetActive(false);  // OnPrepareShow
  Init(3);
  root_->SetActive(true);  // OnShown
  selector_->FadeIn();
  selector_->PlayDefaultCharaAction();
  // A few frames give the starting motions the chance to replace the row if they were applied
  // late.
  Frames(3);
  auto playing = [this](AnimLayer layer) {
    const auto* d = selector_->Selected()->Playing(layer);
    return d ? d->AnimName : std::string("(none)");
  };
  EXPECT_EQ(playing(AnimLayer::All), "chara03_all_Jump");
  EXPECT_EQ(playing(AnimLayer::Eye), "chara03_eye_2");
  EXPECT_EQ(playing(AnimLayer::Pose), "chara03_pose_3");

  // Nobody calls PlayDefaultCharaAction for brother 4; the slide itself has to play his row.
  Tap("nextRight");
  Slide();
  ASSERT_TRUE(Shown(4));
  EXPECT_EQ(playing(AnimLayer::Eye), "chara04_eye_6");
  EXPECT_EQ(playing(AnimLayer::Pose), "chara04_pose_2");
}

}  // namespace
}  // namespace Lark::test
