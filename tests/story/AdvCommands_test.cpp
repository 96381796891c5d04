// What each of the game's commands does when the story plays it, and how long it holds.
#include "story/AdvCommands.h"

#include <gtest/gtest.h>

#include "data/KTDataManager.h"
#include "game/PlayerService.h"
#include "game/StoryProgressService.h"
#include "game/TutorialService.h"
#include "outgame/chara/SkeletonAnimController.h"
#include "outgame/chara/StoryCharacters.h"
#include "outgame/popup/PopupController.h"
#include "outgame/storyselect/PopupSelectChara.h"
#include "platform/ui/Components.h"
#include "platform/vn/ScenarioEngine.h"
#include "platform/vn/StoryView.h"
#include "story/ChangeNamePopup.h"
#include "story/StoryCustomUI.h"
#include "story/StoryCutin.h"
#include "story/StoryStarter.h"
#include "support/StoryFixture.h"
#include "support/TestDevice.h"

namespace Lark::test {
namespace {

// Plays short scenarios through the real story and checks what the game's commands leave behind:
// point records, popups, pictures, motions and the line on screen. Play writes the rows into one
// scene, marks that scene as the one to read and opens the story. Commands at the top of the rows
// have already run when Play returns, so the clock, the tutorial and the selected brother have to
// be set before it. The tests then move on with Tap, Frames or ReadUntil and compare the shown
// line with the stored state.
class AdvCommandsTest : public StoryFixture {
 protected:
  // Plays `rows` as brother 1's chapter 1 scene 1.
  void Play(const std::string& rows) {
    // `rows` must end with a line feed, because End is appended directly and would otherwise
    // become part of the last row's text.
    WriteScenario({{"1_c1", "Command|Arg1|Arg2|Arg3|Arg4|Text\n*1_c1_s1\n" + rows + "End\n"}});
    OpenScene(1, 1, 1);
    StoryStarter::SetChapter(1, 1, 1, true);
    OpenStory();
  }
  // Skips a popup that is already closing, so that when a command opens the same type twice the
  // old one, still animating out, is not taken for the new one. Gives null when no controller
  // exists yet.
  template <typename T>
  T* Popup() {
    auto* pc = PopupController::Existing();
    if (!pc) return nullptr;
    for (auto* p : pc->Popups()) {
      if (auto* t = dynamic_cast<T*>(p); t && !t->IsClosing()) return t;
    }
    return nullptr;
  }
  void Type(const std::string& field, const std::string& text) {
    FindAny(field)->Get<plat::ui::InputField>()->Type(text);
  }
};

TEST_F(AdvCommandsTest, AddPointTouchesTheSceneEvenForNoPoints) {
  // Set before Play, because the AddPoint rows run while the story opens and stamp the record with
  // this time.
  now_ = 1'700'000'500;
  // The first row adds 4 to Neet. The second is a real Star row whose empty count adds 0, so
  // StarPoint stays 0.
  Play("AddPoint|1|1|star|4\nAddPoint|1|1|Star|\n|||||おしまい\n");
  ASSERT_TRUE(ReadUntil("おしまい"));
  const auto* r = Record(1, 1, 1);
  EXPECT_EQ(r->NeetPoint, 4);  // "star" is not Star
  EXPECT_EQ(r->StarPoint, 0);
  EXPECT_EQ(r->UpdatedAt, 1'700'000'500);
  EXPECT_EQ(Story().AddedNeetPoint, 4);
}

TEST_F(AdvCommandsTest, ShowTitleHoldsWhileTheTitleCardShowsTheScene) {
  Play("ShowTitle\n|||||本編\n");
  auto* card = FindAny("chapterView");
  ASSERT_NE(card, nullptr);
  Frames(30);
  EXPECT_TRUE(card->ActiveSelf());
  EXPECT_EQ(FindAny("sceneName")->Get<plat::ui::Text>()->text, "シーン1");
  EXPECT_EQ(FindAny("chapterText")->Get<plat::ui::Text>()->text, "1");
  EXPECT_EQ(FindAny("charaName")->Get<plat::ui::Text>()->text, "レン丸");
  EXPECT_FALSE(FindAny("menu")->Get<plat::ui::CanvasGroup>()->interactable);
  EXPECT_EQ(Shown(), "");
  // With the 30 frames above this makes 180, which is 3 s at 60 frames a second. The line is still
  // held here and must appear within the next 20.
  Frames(150);  // 3 s in all
  EXPECT_EQ(Shown(), "");
  Frames(20);
  EXPECT_EQ(Shown(), "本編");
  // The card and the menu get 20 frames more than the line, so they may finish changing after the
  // text is up.
  Frames(20);
  EXPECT_FALSE(card->ActiveSelf());
  EXPECT_TRUE(FindAny("menu")->Get<plat::ui::CanvasGroup>()->interactable);
}

TEST_F(AdvCommandsTest, ChangeNameHoldsUntilConfirmedAndAsksAgainWhenPlayedAgain) {
  // Param adds 1 after each greeting. Counting from 0, answer is 1 after the first pass, so If
  // jumps back to *again, and 2 after the second, so the story runs on to the last line.
  Play(
      "*again\nChangeName\n|||||{player_last_name}{player_first_name}さん\n"
      "Param|answer|1|+\nIf|answer|<|2|again\n|||||おしまい\n");
  auto* popup = Popup<ChangeNamePopup>();
  ASSERT_NE(popup, nullptr);
  // The scenario's own names are offered.
  EXPECT_EQ(FindAny("lastNameField")->Get<plat::ui::InputField>()->GetText(), "星野");
  EXPECT_EQ(FindAny("firstNameField")->Get<plat::ui::InputField>()->GetText(), "ハル");
  // A tap behind the popup must not advance the story; the 30 frames give a late advance time to
  // show up.
  Tap();
  Frames(30);
  EXPECT_EQ(Shown(), "");
  EXPECT_EQ(popup->CancelType(), PopupCancelType::None);
  Type("lastNameField", "朝霧");
  Type("firstNameField", "ミナ");
  ASSERT_TRUE(Press("singleButton"));
  Frames(5);
  EXPECT_EQ(Player().LastName(), "朝霧");
  EXPECT_EQ(Player().FirstName(), "ミナ");
  EXPECT_EQ(Shown(), "朝霧ミナさん");

  // The same row again: a fresh popup, and the story waits for it.
  Tap();
  Tap();
  ASSERT_NE(Popup<ChangeNamePopup>(), nullptr);
  Tap();
  Frames(30);
  // The line on screen is still the one from the first pass, since nothing between it and the
  // second ChangeName shows text.
  EXPECT_EQ(Shown(), "朝霧ミナさん");
  // Only the first name is typed, so the last name in the result proves that the fresh popup
  // offers the stored 朝霧 rather than the scenario's 星野.
  Type("firstNameField", "ソラ");
  ASSERT_TRUE(Press("singleButton"));
  Frames(5);
  EXPECT_EQ(Shown(), "朝霧ソラさん");
}

TEST_F(AdvCommandsTest, SelectCharaStoresTheBrotherAndMovesTheTutorialOn) {
  Tutorial().ProceedTutorial(TutorialPhase::Prologue);
  M().PlayerEntity.Value().SelectedCharaIndex = 1;
  Play("SelectChara\n|||||よろしく\n");
  auto* popup = Popup<PopupSelectChara>();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->GetNode().FindDeep("charaName")->Get<plat::ui::Text>()->text, "朝霧レン丸");
  Tap();
  Frames(10);
  EXPECT_EQ(Shown(), "");
  // One step left from 1 wraps round to 6; the index does not pass through 0.
  ASSERT_TRUE(Press("leftArrow"));
  EXPECT_EQ(popup->ShownIndex(), 6);
  ASSERT_TRUE(Press("singleButton"));
  Frames(5);
  EXPECT_EQ(Shown(), "よろしく");
  EXPECT_EQ(M().PlayerEntity.Peek().SelectedCharaIndex, 6);
  EXPECT_EQ(Tutorial().MainPhase(), TutorialPhase::Home);
  // Compares the last device call, so any other call recorded after the choice would fail this
  // check.
  EXPECT_EQ(device_->calls.back(), "event FirstSelectedChara FirstSelectedChara=6");
}

TEST_F(AdvCommandsTest, CutinShowsItsPictureAndAMissingOneShowsNothing) {
  Play(
      "Cutin|true|cutin_01\n|||||どん\nCutin|false\n|||||つぎ\nCutin|true|cutin_99\n"
      "|||||おしまい\n");
  auto* cutin = UI()->Cutin();
  ASSERT_NE(cutin, nullptr);
  EXPECT_EQ(Shown(), "どん");  // the scenario goes on at once
  EXPECT_TRUE(cutin->GetNode().ActiveSelf());
  EXPECT_EQ(cutin->Picture(), "larkStory/Texture/Cutin/cutin_01");
  ASSERT_TRUE(ReadUntil("つぎ"));
  Frames(30);  // its closing animation
  EXPECT_FALSE(cutin->GetNode().ActiveSelf());
  // The picture was hidden by the Cutin|false row before, so an inactive node here means that the
  // missing cutin_99 did not show it again.
  ASSERT_TRUE(ReadUntil("おしまい"));
  EXPECT_FALSE(cutin->GetNode().ActiveSelf());
}

TEST_F(AdvCommandsTest, CharaMotionPlaysOnTheAnimatedBrotherShownUnderThatName) {
  Play(
      "Chara|ren|larkStory/Texture/Character/1_ren_1|left\nCharaMotion|ren|Eye|2\n"
      "CharaMotion|ren|Skin|cheek\nCharaMotion|ren|Sweat|sweatOff\n|||||にこっ\n");
  ASSERT_TRUE(ReadUntil("にこっ"));
  auto* view = FindAny("Story")->Get<plat::vn::StoryView>();
  auto* controller = StoryCharacters::FindController(*view, "ren");
  ASSERT_NE(controller, nullptr);
  ASSERT_NE(controller->Playing(AnimLayer::Eye), nullptr);
  EXPECT_EQ(controller->Playing(AnimLayer::Eye)->AnimName, "chara01_eye_2");
  ASSERT_NE(controller->Playing(AnimLayer::Sweat), nullptr);
  EXPECT_EQ(controller->Playing(AnimLayer::Sweat)->AnimName, "chara01_sweatOff");
  // The Skin row has no check of its own layer; it is covered here, because a motion that finds no
  // target logs a message with the command's name.
  for (const auto& m : Logged()) EXPECT_EQ(m.find("CharaMotion"), std::string::npos) << m;
}

TEST_F(AdvCommandsTest, CharaMotionOnSomeoneNotShownIsLoggedAndTheStoryGoesOn) {
  // The two rows fail for different reasons: ren has not been shown at all, while sho is on screen
  // but has a plain background picture without an animation controller.
  Play(
      "CharaMotion|ren|Eye|2\nChara|sho|larkStory/Texture/BG/bg_story_01\n"
      "CharaMotion|sho|Eye|2\n|||||おしまい\n");
  ASSERT_TRUE(ReadUntil("おしまい"));
  int motions = 0;
  for (const auto& m : Logged()) motions += m.find("CharaMotion on") != std::string::npos;
  EXPECT_EQ(motions, 2);  // nobody called ren; sho shown as a picture
}

}  // namespace
}  // namespace Lark::test
