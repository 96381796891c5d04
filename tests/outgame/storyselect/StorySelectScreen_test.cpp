// The story select screen over the real rules and database: chapter buttons from the records,
// the chip popups and their payment, and the after-show offers (points, resume, new lap, ending
// choice, other ending), each checked in the database.
#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

#include <functional>
#include <string>

#include "app/KTGameManager.h"
#include "common/Service.h"
#include "data/KTDataManager.h"
#include "data/PlayerEntities.h"
#include "outgame/popup/CommonPopup.h"
#include "outgame/popup/PopupController.h"
#include "outgame/screen/OutgameScreenHolder.h"
#include "outgame/storyselect/ChapterSelectButton.h"
#include "outgame/storyselect/PopupReadAgain.h"
#include "outgame/storyselect/PopupSelectChara.h"
#include "outgame/storyselect/PopupSelectEnding.h"
#include "outgame/storyselect/StoryResultPointPopup.h"
#include "outgame/storyselect/StorySelectScreen.h"
#include "outgame/storyselect/UseChipPopup.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Components.h"
#include "platform/ui/Node.h"
#include "platform/ui/SceneManager.h"
#include "story/StoryStarter.h"
#include "support/HomeFixture.h"
#include "support/SqlProbe.h"

namespace Lark::test {
namespace {

using plat::ui::Node;

// Plays the story select screen as a player would and checks each result in memory, in the
// database and on screen. A test first writes records, points or chips, then Open loads the
// outgame scene, which draws its buttons and makes its offers from that state, so the preparation
// has to come before Open. TapChapter, Popup and In then find and press the controls, while Q and
// its helpers read back what was saved. Reading the table as well as the entity shows whether a
// change was really stored. The queries and keys such as 1_c1_s1 write kRen's value 1 out by hand.
constexpr int kRen = 1;

class StorySelect : public HomeFixture {
 protected:
  void SetUp() override {
    HomeFixture::SetUp();
    ReleaseAllChapters();
    // The points an ending needs: in the ending choice test 12 Neet points reach it and 3 Star
    // points do not.
    Story().EndingPlayablePoint = 10;
    // An empty scene stands in for the story, so a test that runs past the loading wait has
    // somewhere to go.
    world_->Scenes().Register("Story", [] { return std::make_unique<Node>("Story"); });
  }
  void TearDown() override {
    // The current screen is static and outlives the scene; left alone, it would decide which
    // screen the next test's outgame opens on.
    OutgameScreenHolder::CurrentScreen() = OutgameScreenDef::Home;
    HomeFixture::TearDown();
  }

  // The outgame scene opened on the select screen, settled (buttons shown, input on).
  void Open(bool settles = true) {
    // The holder opens on the current screen, so this has to be set before the scene is loaded.
    OutgameScreenHolder::CurrentScreen() = OutgameScreenDef::StorySelect;
    ASSERT_TRUE(world_->Scenes().LoadNow("Outgame"));
    Run(2.0);
    ASSERT_NE(Screen(), nullptr);
    // A test whose screen reloads itself at once passes false, since input need not be on yet at
    // this moment.
    if (settles) {
      ASSERT_TRUE(Screen()->AcceptsInput());
    }
  }
  // Looked up at each call, because loading the scene again replaces the screen and a kept pointer
  // would dangle. Null when there is no holder.
  StorySelectScreen* Screen() {
    auto* holder = OutgameScreenHolder::Existing();
    return holder ? static_cast<StorySelectScreen*>(holder->Find(OutgameScreenDef::StorySelect))
                  : nullptr;
  }
  // Chapters count from 1 and the list from 0, so chapter 8 is at index 7. A number outside the
  // list throws from at().
  ChapterSelectButton& Chapter(int n) { return *Screen()->Buttons().at(n - 1); }
  void TapChapter(int n) {
    Chapter(n).GetButton()->Press();
    Run(0.5);  // the popup opens
  }
  // Returns the first open popup that is a T or derives from it, or null when there is none, so
  // tests can also use it to check that a popup is absent.
  template <typename T>
  T* Popup() {
    auto* pc = PopupController::Existing();
    if (!pc) return nullptr;
    for (PopupBase* p : pc->Popups())
      if (auto* t = dynamic_cast<T*>(p)) return t;
    return nullptr;
  }
  int PopupCount() {
    auto* pc = PopupController::Existing();
    return pc ? static_cast<int>(pc->Popups().size()) : 0;
  }
  // A button by name inside the topmost popup.
  plat::ui::Button* In(PopupBase* p, const std::string& name) {
    // A null popup or an unknown name gives null here, so a test can ask whether a button exists
    // before it looks at its state.
    Node* n = p ? p->GetNode().FindDeep(name) : nullptr;
    return n ? n->Get<plat::ui::Button>() : nullptr;
  }
  std::string TextIn(PopupBase* p, const std::string& name) {
    Node* n = p ? p->GetNode().FindDeep(name) : nullptr;
    auto* t = n ? n->Get<plat::ui::Text>() : nullptr;
    // A marker no label uses, so a missing node fails the comparison with a readable message and
    // is not taken for an empty text.
    return t ? t->text : "<none>";
  }
  sqlite3* Db() { return KD::I().Connection().Handle(); }
  int64_t Q(const std::string& sql) { return QueryInt(Db(), sql); }
  int64_t DbChips() { return Q("SELECT chip_count FROM player_info WHERE id = 1"); }
  // A scene has a record for each lap, so the newest lap is the one read.
  int64_t DbPurchase(int chapter, int scene) {
    return Q("SELECT purchase_type FROM player_story WHERE chara_id = 1 AND chapter_id = " +
             std::to_string(chapter) + " AND scene_id = " + std::to_string(scene) +
             " ORDER BY lap DESC LIMIT 1");
  }
  // Sets the balance in memory and saves it, so both start equal and a later difference comes from
  // the action under test.
  void SetChips(int n) {
    Player().SetChipCount(n);
    ASSERT_EQ(M().SavePlayerEntity(), 0);
  }
  // Marks scenes 1 to `scenes` of a chapter as bought and cleared in the given lap, then saves
  // them together. The default of 5 is a whole chapter; Clear(3, 2) leaves chapter 3 with three
  // scenes to read.
  void Clear(int chapter, int scenes = 5, int lap = 1) {
    for (int s = 1; s <= scenes; ++s) {
      auto& r = Story().UpdatePlayerStoryEntity(kRen, chapter, s, ChapterState::Cleared, lap,
                                                PurchaseType::StarChip);
      r.ChapterState = ToInt(ChapterState::Cleared);
    }
    ASSERT_EQ(M().SavePlayerStoryList(), 0);
  }
  void Points(int neet, int star) {
    (void)Story().GetPlayerStoryEntity(kRen, 1, 1, 1);  // the point form adds only to a record
    Story().UpdatePlayerStoryEntity(kRen, 1, 1, ChapterState::None, 1, PointType::Neet, neet);
    Story().UpdatePlayerStoryEntity(kRen, 1, 1, ChapterState::None, 1, PointType::Star, star);
  }
  // The loading screen comes before the story, so seeing it soon after a press shows that the
  // story start went through.
  bool WentToLoading() {
    auto* holder = OutgameScreenHolder::Existing();
    return holder && holder->Shown() && holder->Shown()->ScreenName() == "Loading";
  }
};

TEST_F(StorySelect, TheChipPopupForEachBalanceAndWhatItsYesCosts) {
  struct Case {
    int chips, price;
    bool normal;
    std::string before, after;
  };
  // The after text is chips minus price: 5 - 3 gives 2, and 2 - 3 gives -1, which the short popup
  // displays but never charges. A price equal to the balance still counts as enough.
  const Case cases[] = {
      {5, 3, true, "5", "2"},    // enough
      {3, 3, true, "3", "0"},    // exactly enough
      {2, 3, false, "2", "-1"},  // short
      {0, 0, true, "0", "0"},    // a free scene
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.chips) + " chips, price " + std::to_string(c.price));
    // The price is set before the popup is built, as its texts and the choice between the normal
    // and the short popup depend on it.
    params_["scene_consume_chip"] = static_cast<float>(c.price);
    SetChips(c.chips);
    Open();
    TapChapter(1);
    ASSERT_EQ(PopupCount(), 1);
    UseChipPopupBase* p = c.normal ? static_cast<UseChipPopupBase*>(Popup<UseChipNormalPopup>())
                                   : Popup<UseChipShortPopup>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(TextIn(p, "question"), "1話のシーン1を読みますか？");
    EXPECT_EQ(TextIn(p, "beforeText"), c.before);
    EXPECT_EQ(TextIn(p, "afterText"), c.after);
    if (!c.normal) {
      auto* after = p->GetNode().FindDeep("afterText")->Get<plat::ui::Text>();
      EXPECT_EQ(after->color.r, 0xE2 / 255.0f) << "the short colour";
      // No advert service: no video; closing changes nothing.
      EXPECT_FALSE(In(p, "videoButton") && In(p, "videoButton")->GetNode().ActiveInHierarchy());
      In(p, "closeButton")->Press();
      Run(0.5);
      EXPECT_EQ(Player().ChipCount(), c.chips);
      EXPECT_EQ(DbPurchase(1, 1), 0);
      EXPECT_FALSE(WentToLoading());
      // Nothing was bought in the short case, so the lap reset at the end of the loop is not
      // needed.
      continue;
    }
    EXPECT_EQ(TextIn(p, "useText"), "スターチップ" + std::to_string(c.price) + "枚を消費します");
    In(p, "yesButton")->Press();
    Run(0.5);
    EXPECT_EQ(Player().ChipCount(), c.chips - c.price);
    EXPECT_EQ(DbChips(), c.chips - c.price);
    // The free scene is recorded as a star chip purchase too, although its price is 0.
    EXPECT_EQ(DbPurchase(1, 1), ToInt(PurchaseType::StarChip));
    // The key reads character, chapter, scene: character 1, chapter 1, scene 1.
    EXPECT_EQ(StoryStarter::SelectedChapter(), "1_c1_s1");
    EXPECT_TRUE(WentToLoading());
    // Start the next case from a fresh lap: the scene closed again.
    Story().ResetStory(kRen);
  }
}

TEST_F(StorySelect, YesTappedTwiceOrTheBackKeyDuringTheCloseChargesOnce) {
  SetChips(9);
  Open();
  TapChapter(1);
  auto* p = Popup<UseChipNormalPopup>();
  ASSERT_NE(p, nullptr);
  auto* yes = In(p, "yesButton");
  // Calling the handlers directly gets round any check in Press, so the popup itself has to refuse
  // the second yes.
  yes->on_click.Invoke();  // two taps in the same frame, past the button's own checks
  yes->on_click.Invoke();
  PopupController::Existing()->CloseLastPopup();  // the back key while it closes
  Run(1.0);
  // One charge of 3 leaves 6 of the 9 chips; a second would leave 3.
  EXPECT_EQ(Player().ChipCount(), 6);
  EXPECT_EQ(DbChips(), 6);
}

TEST_F(StorySelect, APopupForASceneOpenedMeanwhileChargesNothing) {
  SetChips(9);
  Open();
  TapChapter(1);
  auto* p = Popup<UseChipNormalPopup>();
  ASSERT_NE(p, nullptr);
  // The scene is opened another way while the popup waits.
  Story().UpdatePlayerStoryEntity(kRen, 1, 1, ChapterState::NowReading, 1, PurchaseType::StarChip);
  In(p, "yesButton")->Press();
  Run(0.5);
  // The scene already has its record when yes is pressed, so the story starts and the 9 chips
  // stay.
  EXPECT_EQ(DbChips(), 9);
  EXPECT_EQ(StoryStarter::SelectedChapter(), "1_c1_s1");
  EXPECT_TRUE(WentToLoading());
}

TEST_F(StorySelect, ARefusedWriteLeavesChipsAndSceneAsTheyWereAndSaysSo) {
  struct Case {
    // An SQLite action code, which names the kind of write to refuse on the table beside it.
    int action;
    const char* table;
  };
  // The chips are an update of the player's row; scene records are written as inserts.
  const Case cases[] = {{SQLITE_UPDATE, "player_info"}, {SQLITE_INSERT, "player_story"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table + std::string(c.action == SQLITE_UPDATE ? " update" : " insert"));
    SetChips(9);
    Open();
    TapChapter(1);
    auto* p = Popup<UseChipNormalPopup>();
    ASSERT_NE(p, nullptr);
    {
      // Refuses the write just within this block. The press and the run both have to be inside it,
      // and the save further down needs it gone.
      DenyOn deny(Db(), c.action, c.table);
      In(p, "yesButton")->Press();
      Run(0.5);
    }
    // The chips in memory have to return to 9 whichever of the two writes was refused; otherwise
    // the player would pay for a scene that stayed closed.
    EXPECT_EQ(Player().ChipCount(), 9);
    EXPECT_FALSE(Story().IsAlreadyOpenScene(kRen, 1, 1));
    EXPECT_FALSE(WentToLoading());
    auto* error = Popup<CommonSPopup>();
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(TextIn(error, "title"), "エラー");
    // Once the database takes writes again, the old values are what it holds.
    ASSERT_EQ(M().SavePlayerData(), 0);
    // The save above writes what is in memory, so a wrong value left there would now show up in
    // the table.
    EXPECT_EQ(DbChips(), 9);
    EXPECT_EQ(DbPurchase(1, 1), 0);
    // The error popup has to go before the next case opens the screen and looks for its own
    // popups.
    In(error, "closeButton")->Press();
    Run(0.5);
  }
}

TEST_F(StorySelect, TheTutorialKeepsThePlayerOnThePopupAndTheScreen) {
  // Set before Open, because the screen takes its locked button and its arrow from the phase when
  // it is shown.
  Tutorial().SetMainPhase(TutorialPhase::StorySelect);
  SetChips(10);
  Open();
  EXPECT_FALSE(
      Screen()->GetNode().FindDeep("backToHomeButton")->Get<plat::ui::Button>()->interactable);
  EXPECT_TRUE(Screen()->GetNode().FindDeep("tutorialArrow")->ActiveInHierarchy());
  EXPECT_FALSE(Chapter(1).GetNode().FindDeep("newMark")->ActiveInHierarchy()) << "no new mark yet";
  TapChapter(1);
  auto* p = Popup<UseChipNormalPopup>();
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(In(p, "closeButton")->interactable);
  EXPECT_TRUE(p->GetNode().FindDeep("tutorialArrow")->ActiveInHierarchy());
  PopupController::Existing()->CloseLastPopup();  // the back key
  Run(0.5);
  // The same popup has to survive the back key, as p is used again for the yes below.
  ASSERT_EQ(PopupCount(), 1) << "it cannot be cancelled";
  In(p, "yesButton")->Press();
  Run(0.5);
  // Yes is the one way on: it moves the tutorial to its next phase and takes the usual 3 of the 10
  // chips.
  EXPECT_EQ(Tutorial().MainPhase(), TutorialPhase::Story);
  EXPECT_EQ(DbChips(), 7);
}

TEST_F(StorySelect, ChapterButtonsFollowTheRecords) {
  // Chapters 1 and 2 read through, chapter 3 being read with two scenes cleared, the Neet ending
  // playable.
  Clear(1);
  Clear(2);
  Clear(3, 2);
  Story().UpdatePlayerStoryEntity(kRen, 3, 3, ChapterState::NowReading, 1);
  // Chapter 8 is the Neet ending and 9 the Star ending. This value alone makes 8 active, even
  // though chapters 4 to 7 are unread.
  Story().GetPlayerStoryStateEntity(kRen).PlayableEnding = ToInt(Ending::Neet);
  Open();
  struct Case {
    int chapter;
    bool active;
    float bar;
    bool mark;
    const char* parts;  // the label parts shown
  };
  // The bar is the share still unread, not the share read: chapter 1 is finished and shows 0,
  // chapter 3 has 2 of 5 scenes cleared and shows 3 / 5 = 0.6, and untouched chapters show 1. The
  // new mark appears on active chapters with something left to read.
  const Case cases[] = {
      {1, true, 0.0f, false, "normalParts"},  {3, true, 0.6f, true, "normalParts"},
      {4, false, 1.0f, false, "normalParts"}, {7, false, 1.0f, false, "normalParts"},
      {8, true, 1.0f, true, "neetParts"},     {9, false, 1.0f, false, "starParts"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("chapter " + std::to_string(c.chapter));
    ChapterSelectButton& b = Chapter(c.chapter);
    Node& n = b.GetNode();
    EXPECT_EQ(b.IsActive(), c.active);
    EXPECT_FLOAT_EQ(n.Get<plat::ui::CanvasGroup>()->alpha, c.active ? 1.0f : 0.6f);
    EXPECT_NEAR(n.FindDeep("slider")->Get<plat::ui::Slider>()->Value(), c.bar, 1e-5);
    EXPECT_EQ(n.FindDeep("newMark")->ActiveInHierarchy(), c.mark);
    EXPECT_TRUE(n.FindDeep(c.parts)->ActiveInHierarchy());
    // A dimmed chapter has its own entrance animation, so the state name tells the two kinds apart
    // after they have settled.
    EXPECT_EQ(n.FindDeep("body")->Get<plat::ui::Animator>()->CurrentState(),
              c.active ? "Show" : "Show_closed");
  }
  EXPECT_EQ(Chapter(8).GetNode().FindDeep("band")->Get<plat::ui::Image>()->sprite,
            "Images/Outgame/btn_storyP");
  // A dimmed chapter does nothing; the cleared one offers its scenes; the reading one scene 3.
  TapChapter(4);
  EXPECT_EQ(PopupCount(), 0);
  TapChapter(1);
  auto* again = Popup<PopupReadAgain>();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(TextIn(again, "chapterText"), "1話");
  again->GetNode().FindDeep("4")->Get<plat::ui::Toggle>()->OnPointerClick({});
  again->GetNode().FindDeep("4")->Get<plat::ui::Toggle>()->OnPointerClick({});  // stays on
  // The second click on the same scene must not switch it off, or yes would have no scene to
  // start.
  EXPECT_EQ(again->SelectedScene(), 4);
  // The scene toggles exclude each other, so choosing 4 has turned 1 off.
  EXPECT_FALSE(again->GetNode().FindDeep("1")->Get<plat::ui::Toggle>()->IsOn());
  const int chips = Player().ChipCount();
  In(again, "yesButton")->Press();
  Run(0.5);
  // The chosen toggle ends up as the last part of the key, s4.
  EXPECT_EQ(StoryStarter::SelectedChapter(), "1_c1_s4");
  EXPECT_EQ(Player().ChipCount(), chips) << "a cleared chapter is read again for free";
}

TEST_F(StorySelect, AnUnreleasedChapterShowsWhenItComes) {
  // Moves the start of each story row of this character's chapter 1 far ahead, which undoes for
  // that chapter the release done in SetUp.
  for (auto& s : M().StoryList)
    if (s.CharaId == kRen && s.Chapter == 1) s.StartDate = "2099-05-10 12:00:00";
  Open();
  TapChapter(1);
  auto* p = Popup<CommonSPopup>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(TextIn(p, "title"), "配信準備中");
  // The ~ marks belong to the match, so the label has to hold just the month and day, with the
  // year and the hour left out.
  EXPECT_NE(TextIn(p, "content").find("~05月10日配信予定~"), std::string::npos);
}

TEST_F(StorySelect, PointsOfTheVisitShowOnceAndTheGaugeMovesAfterThem) {
  Points(8, 2);
  // The points gained in the last story. The total is 8, so the gauge first shows 8 - 3 = 5 and
  // moves to 8 once the popup is closed.
  Story().AddedNeetPoint = 3;
  Open();
  auto* p = Popup<StoryResultPointPopup>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(TextIn(p, "neetText"), "+3");
  EXPECT_EQ(TextIn(p, "starText"), "+0");
  Node* gauge = Screen()->GetNode().FindDeep("charmPoint");
  EXPECT_EQ(gauge->FindDeep("neet")->FindDeep("value")->Get<plat::ui::Text>()->text, "5")
      << "the value before the story";
  // A width above 0 also shows that the gauge had its layout size when the bar was worked out; a
  // share of an unlaid width would be 0.
  EXPECT_GT(gauge->FindDeep("neet")->FindDeep("mask")->Transform().size.x, 0)
      << "the bar drawn at its share of the laid-out gauge";
  // Cleared as soon as the popup is up, which is why the second Open below has nothing to show.
  EXPECT_EQ(Story().AddedNeetPoint, 0);
  In(p, "closeButton")->Press();
  Run(2.0);
  EXPECT_EQ(gauge->FindDeep("neet")->FindDeep("value")->Get<plat::ui::Text>()->text, "8");
  Open();
  EXPECT_EQ(Popup<StoryResultPointPopup>(), nullptr) << "shown once";
}

TEST_F(StorySelect, AnInterruptedSceneResumesWithoutChips) {
  SetChips(9);
  auto& s = Story().GetPlayerStoryStateEntity(kRen);
  // Chapter 2, scene 4 was left in the middle; the popup's title and the key 1_c2_s4 both come
  // from this pair.
  s.ContinueChapterId = 2;
  s.ContinueSceneId = 4;
  Open();
  auto* p = Popup<CommonSPopup>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(TextIn(p, "title"), "2話4シーン");
  EXPECT_EQ(TextIn(p, "content"), "再生途中のストーリーが\nあるため、\n続きから再開します");
  PopupController::Existing()->CloseLastPopup();  // closing it, by the back key too, resumes
  Run(0.5);
  EXPECT_EQ(StoryStarter::SelectedChapter(), "1_c2_s4");
  EXPECT_TRUE(WentToLoading());
  EXPECT_EQ(DbChips(), 9);
}

TEST_F(StorySelect, TheEndingChoiceOpensTheChosenEnding) {
  // The ending is offered once chapters 1 to 7 are read; 8 and 9 are the endings themselves and
  // stay without records.
  for (int c = 1; c <= 7; ++c) Clear(c);
  Points(12, 3);
  Open();
  auto* p = Popup<PopupSelectEnding>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->ShownPage(), Ending::Neet);
  EXPECT_EQ(TextIn(p, "point"), "12");
  EXPECT_EQ(TextIn(p, "caution"), "※ニート性10以上で読めます");
  // Neet is the first page, so there is nothing to its left.
  EXPECT_FALSE(p->GetNode().FindDeep("leftArrow")->ActiveInHierarchy());
  In(p, "rightArrow")->Press();
  EXPECT_EQ(p->ShownPage(), Ending::Star);
  EXPECT_FALSE(In(p, "confirmButton")->interactable) << "3 Star points are not enough";
  // The back key must not get past the choice, because no ending would then be open to read.
  PopupController::Existing()->CloseLastPopup();
  Run(0.5);
  ASSERT_EQ(PopupCount(), 1) << "it cannot be cancelled";
  // Back to the Neet page, whose 12 points allow the confirm button that 3 Star points kept off.
  In(p, "leftArrow")->Press();
  In(p, "confirmButton")->Press();
  Run(1.5);  // the outgame scene reloads on this screen
  EXPECT_EQ(Q("SELECT playable_ending FROM player_story_state WHERE chara_id = 1"),
            ToInt(Ending::Neet));
  // Choosing the ending also creates its first scene as being read, which is what lights up
  // chapter 8 after the reload.
  EXPECT_EQ(Q("SELECT chapter_state FROM player_story WHERE chara_id = 1 AND chapter_id = 8 AND "
              "scene_id = 1"),
            ToInt(ChapterState::NowReading));
  EXPECT_EQ(OutgameScreenHolder::CurrentScreen(), OutgameScreenDef::StorySelect);
  ASSERT_NE(Screen(), nullptr);
  Run(1.0);
  EXPECT_TRUE(Chapter(8).IsActive());
  EXPECT_FALSE(Chapter(9).IsActive());
  EXPECT_EQ(Popup<PopupSelectEnding>(), nullptr) << "chosen once";
}

TEST_F(StorySelect, TheFirstEndingClearedOpensTheOther) {
  // Chapter 8 included, so the Neet ending is read through and the Star ending is the one left.
  for (int c = 1; c <= 8; ++c) Clear(c);
  auto& s = Story().GetPlayerStoryStateEntity(kRen);
  s.PlayableEnding = ToInt(Ending::Neet);
  s.ClearState = ToInt(Ending::Neet);
  // No popup asks here, so Open must not insist on a screen that takes input while the reload may
  // be running.
  Open(false);  // it opens the other ending and reloads at once
  Run(1.0);
  // The value goes from Neet to All and not to Star, so the ending already read stays playable
  // beside the new one.
  EXPECT_EQ(Q("SELECT playable_ending FROM player_story_state WHERE chara_id = 1"),
            ToInt(Ending::All));
  EXPECT_EQ(Q("SELECT chapter_state FROM player_story WHERE chara_id = 1 AND chapter_id = 9 AND "
              "scene_id = 1"),
            ToInt(ChapterState::NowReading));
  ASSERT_NE(Screen(), nullptr);
  Run(1.0);
  EXPECT_TRUE(Chapter(9).IsActive());
  EXPECT_EQ(Chapter(8).Data().State, ChapterState::Cleared);
}

TEST_F(StorySelect, BothEndingsClearedStartANewLapWithABrotherChosenAnew) {
  // Both ways out of the popup run on the same database, so the second round starts from the lap
  // the first one reached.
  for (bool confirm : {true, false}) {
    SCOPED_TRACE(confirm ? "confirmed" : "closed");
    // The records go into the current lap; written to lap 1 in the second round, they would not
    // count as this lap's progress.
    for (int c = 1; c <= 9; ++c) Clear(c, 5, Story().GetPlayerStoryStateEntity(kRen).CountOfLap);
    auto& s = Story().GetPlayerStoryStateEntity(kRen);
    // Copied before Open, because s refers to the live entity and the reset raises its lap.
    const int lap = s.CountOfLap;
    s.PlayableEnding = ToInt(Ending::All);
    s.ClearState = ToInt(Ending::All);
    M().PlayerEntity.Value().SelectedCharaIndex = kRen;
    Open();
    auto* p = Popup<PopupSelectChara>();
    ASSERT_NE(p, nullptr);
    // The new lap is already stored while the popup is still open, so leaving without a choice
    // cannot bring the old lap back.
    EXPECT_EQ(Q("SELECT count_of_lap FROM player_story_state WHERE chara_id = 1"), lap + 1)
        << "the lap is reset before the popup";
    EXPECT_TRUE(p->GetNode().FindDeep("twoButtonGroup")->ActiveInHierarchy());
    if (confirm) {
      // One step to the right of character 1 selects character 2, the index read from the database
      // below.
      In(p, "rightArrow")->Press();
      In(p, "yesButton")->Press();
      Run(1.5);
      EXPECT_EQ(Q("SELECT selected_chara_index FROM player_info WHERE id = 1"), 2);
      EXPECT_EQ(OutgameScreenHolder::CurrentScreen(), OutgameScreenDef::StorySelect);
    } else {
      PopupController::Existing()->CloseLastPopup();  // the back key closes it
      Run(1.5);
      // Closing without a choice leads to Home, while confirming reopens the select screen for the
      // chosen brother.
      EXPECT_EQ(OutgameScreenHolder::CurrentScreen(), OutgameScreenDef::Home);
    }
    EXPECT_EQ(Story().GetClearState(kRen), Ending::None);
    // The confirmed round leaves character 2 selected, so the selection goes back to kRen for the
    // next one.
    M().PlayerEntity.Value().SelectedCharaIndex = kRen;
  }
}

TEST_F(StorySelect, ABrotherWithoutRecordsOrSynopsisStillGetsTheScreen) {
  // Takes away the synopsis texts but not the chapters. No test record is added either, so this is
  // the barest state the screen has to cope with.
  M().SummaryList.clear();
  Open();
  // Seven chapters and the two endings; the buttons do not depend on the player having records.
  EXPECT_EQ(Screen()->Buttons().size(), 9u);
  EXPECT_TRUE(Chapter(1).IsActive());
  // Without a synopsis the title is made from the chapter number instead of staying blank.
  EXPECT_EQ(Screen()->GetNode().FindDeep("descriptionTitle")->Get<plat::ui::Text>()->text,
            "第1話のお話");
  bool logged = false;
  // The missing synopsis has to be reported as well as covered up, and any one matching warning is
  // enough.
  for (const auto& w : Warnings()) logged |= w.find("has no synopsis") != std::string::npos;
  EXPECT_TRUE(logged);
  // And the way back.
  Screen()->GetNode().FindDeep("backToHomeButton")->Get<plat::ui::Button>()->Press();
  Run(1.0);
  EXPECT_EQ(OutgameScreenHolder::CurrentScreen(), OutgameScreenDef::Home);
}

TEST_F(StorySelect, TheHomeScreensEndingReplayPlaysWithoutProgress) {
  // The replay button on the home screen depends on this flag, so it is set before the scene is
  // loaded.
  Story().GetPlayerStoryStateEntity(kRen).CanShowNeetEDFromHome = true;
  OutgameScreenHolder::CurrentScreen() = OutgameScreenDef::Home;
  ASSERT_TRUE(world_->Scenes().LoadNow("Outgame"));
  Run(2.0);
  Node* button = world_->Find("Outgame")->FindDeep("neetEDButton");
  ASSERT_NE(button, nullptr);
  button->Get<plat::ui::Button>()->Press();
  Run(0.5);
  auto* p = Popup<PopupReadAgain>();
  ASSERT_NE(p, nullptr);
  // An ending has a name in place of a chapter number, where chapter 1 would read 1話.
  EXPECT_EQ(TextIn(p, "chapterText"), "ニート");
  p->GetNode().FindDeep("3")->Get<plat::ui::Toggle>()->OnPointerClick({});
  In(p, "yesButton")->Press();
  Run(0.5);
  // The Neet ending is chapter 8, and toggle 3 gives its scene.
  EXPECT_EQ(StoryStarter::SelectedChapter(), "1_c8_s3");
  // Off for a replay, so that reading an ending again does not change the player's records.
  EXPECT_FALSE(Story().CanUpdateProgress);
  // Tells the loading screen to have the outgame reopen on Home, where the replay began, and not
  // on the select screen.
  EXPECT_TRUE(Story().IsHomeED);
  EXPECT_TRUE(WentToLoading());
}

}  // namespace
}  // namespace Lark::test
