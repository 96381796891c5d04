// The game's interface inside the story: the name plate, the backlog's speaker colours, the
// choice confirmation and the marks of options taken before, and the back key's order.
#include "story/StoryCustomUI.h"

#include <gtest/gtest.h>

#include "game/PlayerService.h"
#include "outgame/popup/PopupController.h"
#include "platform/ui/Components.h"
#include "platform/ui/World.h"
#include "platform/vn/ScenarioEngine.h"
#include "story/MessageTalkerView.h"
#include "story/SelectConfirmPopup.h"
#include "story/StoryStarter.h"
#include "support/StoryFixture.h"

namespace Lark::test {
namespace {

const char* kChoiceScene =
    "Command|Arg1|Arg2|Arg3|Arg4|Text\n"
    "*1_c1_s5\n"
    "|レン丸||||おはよう。\n"
    "|{player_last_name}{player_first_name}||||おはよう、レン丸。\n"
    "Selection|1_c1_s5_walk||||散歩に行く\n"
    "Selection|1_c1_s5_home||||家にいる\n"
    "SelectionEnd\n"
    "*1_c1_s5_walk\n"
    "|||||外は晴れていた。\n"
    "End\n"
    "*1_c1_s5_home\n"
    "|||||家は静かだった。\n"
    "End\n";

class StoryCustomUITest : public StoryFixture {
 protected:
  void SetUp() override {
    StoryFixture::SetUp();
    WriteScenario({{"1_c1", kChoiceScene}});
    Player().ChangeName("朝霧", "ミナ");
  }
  void Open() {
    OpenScene(1, 1, 5);
    StoryStarter::SetChapter(1, 1, 5, true);
    OpenStory();
  }
  bool Confirming() {
    auto* pc = PopupController::Existing();
    if (!pc) return false;
    for (auto* p : pc->Popups()) {
      if (dynamic_cast<SelectConfirmPopup*>(p) && !p->IsClosing()) return true;
    }
    return false;
  }
  plat::ui::Node* Option(int i) { return Find("option" + std::to_string(i)); }
};

TEST_F(StoryCustomUITest, TheNamePlateFollowsTheSpeaker) {
  Open();
  auto* plate = FindAny("namePlate");
  EXPECT_TRUE(plate->ActiveSelf());
  EXPECT_EQ(plate->Get<plat::ui::Image>()->sprite, "Images/Story/label_CharaName01");
  Tap();
  Tap();
  // The player speaks: a side character's plate.
  EXPECT_EQ(Vn()->CurrentMessage().speaker, "朝霧ミナ");
  EXPECT_EQ(MessageTalkerView::PlatePath("朝霧ミナ"), "Images/Story/label_CharaNameSub");
}

struct Plate {
  const char* speaker;
  const char* picture;
  float width;
};

class NamePlate : public ::testing::TestWithParam<Plate> {};

TEST_P(NamePlate, IsTheSpeakersPictureWidenedForLongSideNames) {
  const Plate& c = GetParam();
  EXPECT_EQ(MessageTalkerView::PlatePath(c.speaker), std::string("Images/Story/") + c.picture);
  EXPECT_FLOAT_EQ(MessageTalkerView::PlateWidth(c.speaker, 306), c.width);
}

INSTANTIATE_TEST_SUITE_P(Table, NamePlate,
                         ::testing::Values(Plate{"ゴロンボ", "label_CharaName08", 306},
                                           Plate{"たけおくん", "label_CharaName11", 306},
                                           Plate{"となりのおばあさん", "label_CharaNameSub", 336},
                                           Plate{"商店街の八百屋さん", "label_CharaNameSub", 336},
                                           Plate{"母", "label_CharaNameSub", 306}));

TEST_F(StoryCustomUITest, TheBacklogColoursBrothersAndThePlayer) {
  Open();
  Tap();
  Tap();
  const auto& log = Vn()->Backlog();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].speaker_color, "#ff6f81");
  EXPECT_EQ(log[1].speaker_color, "#ff0029");
}

TEST_F(StoryCustomUITest, AChoiceIsConfirmedRecordedAndMarkedOnTheNextReading) {
  Open();
  for (int i = 0; i < 6 && !Vn()->ChoicesShown(); ++i) Tap();
  ASSERT_TRUE(Vn()->ChoicesShown());
  EXPECT_FALSE(Option(0)->FindDeep("chosenMark")->ActiveSelf());
  // Tapped, then thought better of: the list stays.
  ASSERT_TRUE(Press("option1"));
  ASSERT_TRUE(Confirming());
  ASSERT_TRUE(Press("closeButton"));
  Frames(20);
  EXPECT_TRUE(Vn()->ChoicesShown());
  EXPECT_EQ(Player().GetPlayerStorySelectEntity(1, 1, 5, "1_c1_s5_home"), nullptr);
  // Tapped and confirmed.
  ASSERT_TRUE(Press("option1"));
  ASSERT_TRUE(Press("yesButton"));
  Frames(5);
  EXPECT_EQ(Shown(), "家は静かだった。");
  EXPECT_NE(Player().GetPlayerStorySelectEntity(1, 1, 5, "1_c1_s5_home"), nullptr);
  Tap();
  Tap();
  ASSERT_TRUE(RunUntil([&] { return Returned(); }));

  ReloadData();
  Open();
  for (int i = 0; i < 6 && !Vn()->ChoicesShown(); ++i) Tap();
  ASSERT_TRUE(Vn()->ChoicesShown());
  EXPECT_FALSE(Option(0)->FindDeep("chosenMark")->ActiveSelf());
  EXPECT_TRUE(Option(1)->FindDeep("chosenMark")->ActiveSelf());
}

TEST_F(StoryCustomUITest, TheBackKeyClosesAPopupThenTheSettingsThenTheBacklog) {
  Open();
  for (int i = 0; i < 6 && !Vn()->ChoicesShown(); ++i) Tap();
  ASSERT_TRUE(Vn()->ChoicesShown());
  // A choice's confirmation goes first, and the choices stay.
  ASSERT_TRUE(Press("option0"));
  ASSERT_TRUE(Confirming());
  Frames(20);  // a popup answers the back key once it is open
  world_->BackKey();
  Frames(20);
  EXPECT_FALSE(Confirming());
  EXPECT_TRUE(Vn()->ChoicesShown());
  EXPECT_EQ(Player().GetPlayerStorySelectEntity(1, 1, 5, "1_c1_s5_walk"), nullptr);
  // Then the settings, opened over the choices.
  ASSERT_TRUE(Press("settingButton"));
  auto* settings = FindAny("settingPopup");
  EXPECT_TRUE(settings->ActiveSelf());
  Frames(20);
  world_->BackKey();
  Frames(20);
  EXPECT_FALSE(settings->ActiveSelf());
  EXPECT_TRUE(Vn()->ChoicesShown());
  // Then the backlog, which keeps the settings button out of its way.
  ASSERT_TRUE(Press("backlogButton"));
  EXPECT_TRUE(Vn()->BacklogOpen());
  Frames(1);
  EXPECT_FALSE(FindAny("settingButton")->ActiveSelf());
  world_->BackKey();
  Frames(5);
  EXPECT_FALSE(Vn()->BacklogOpen());
  // Behind the backlog the message window was hidden; it is back, and so is the button.
  EXPECT_TRUE(FindAny("messageWindow")->ActiveSelf());
  EXPECT_TRUE(FindAny("settingButton")->ActiveSelf());
  // Nothing left to close: the story stays and no quit popup opens.
  world_->BackKey();
  Frames(5);
  EXPECT_FALSE(PopupController::Existing() && PopupController::Existing()->HasPopup());
  EXPECT_FALSE(Returned());
}

}  // namespace
}  // namespace Lark::test
