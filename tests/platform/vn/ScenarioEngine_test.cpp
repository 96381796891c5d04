/*
 * Plays small sheets through the scenario engine and checks what the player would see and hear:
 * text, speakers, pictures, voices, choices, backlog and errors. A test loads a sheet, jumps to a
 * label to start playback, then steps frames and taps, and compares what the fixture's view and
 * sound have recorded. Commands are built during the load and run during the frames, so custom
 * factories have to be added before Load. Game behaviour such as confirming a choice or ending a
 * scene is played by hooks set in the test.
 */
#include "platform/vn/ScenarioEngine.h"

#include <gtest/gtest.h>

#include "platform/vn/BuiltinCommands.h"
#include "support/VnFixture.h"

using plat::vn::Value;

namespace Lark::test {
namespace {

// The bars separate cells. A row whose first cell starts with * is a label, and one with an empty
// Command cell is a text line, with its speaker in Arg1. Rows may stop short of the header's
// width, as "End" does. Br in PageCtrl joins the following line to the same page.
const char* kLines =
    "Command|Arg1|Arg2|Text|Voice|PageCtrl\n"
    "*start\n"
    "Bg|bg/room\n"
    "Chara|ren|chara/ren|||\n"
    "|蓮||おはよう、{player_first_name}。|voice/ren_001|\n"
    "|||静かな朝だった。||Br\n"
    "|||窓の外で鳥が鳴く。\n"
    "CharaOff|ren\n"
    "End\n";

class ScenarioEngineTest : public VnFixture {};

TEST_F(ScenarioEngineTest, PlaysLinesWithSpeakersAndTypewriter) {
  ASSERT_TRUE(Load(kLines));
  vn->SetMessageSpeed(0);  // 10 characters a second
  ASSERT_TRUE(vn->JumpToLabel("start"));
  Frames(1);
  EXPECT_EQ(view.background, "bg/room");
  EXPECT_EQ(view.characters, std::vector<std::string>{"ren"});
  EXPECT_EQ(view.speaker, "蓮");
  EXPECT_EQ(view.text, "おはよう、太郎。");
  EXPECT_EQ(sound.voices, std::vector<std::string>{"voice/ren_001"});
  // The view gets the whole text at once together with a count of visible characters, so typing
  // changes only the count.
  EXPECT_EQ(view.visible, 0);

  Frames(30);  // half a second: about five of eight characters
  EXPECT_GT(view.visible, 3);
  EXPECT_LT(view.visible, 8);
  EXPECT_FALSE(view.page_waiting);
  vn->Tap();  // finishes the line, does not go on
  EXPECT_EQ(view.visible, 8);
  Frames(5);
  EXPECT_TRUE(view.page_waiting);
  EXPECT_EQ(view.text, "おはよう、太郎。");

  vn->Tap();  // goes on
  Frames(1);
  EXPECT_EQ(view.speaker, "");
  EXPECT_EQ(view.text, "静かな朝だった。");
  Frames(60);
  EXPECT_TRUE(vn->CurrentMessage().complete);
  Advance();
  // Br keeps the page and continues below, with the part already shown left as it was.
  EXPECT_EQ(view.text, "静かな朝だった。\n窓の外で鳥が鳴く。");
  // 静かな朝だった。 has eight characters, so typing resumes at 8 and only the part after the line break
  // is still to be revealed.
  EXPECT_EQ(vn->VisibleChars(), 8);
  Advance();
  // CharaOff and End hold no page, so a single advance past the last line runs them both.
  EXPECT_TRUE(vn->IsEndScenario());
  EXPECT_TRUE(view.characters.empty());
  // A page is recorded with its speaker in front, empty for narration. The line after Br records
  // the joined page, not just its own part.
  EXPECT_EQ(Messages(), (std::vector<std::string>{"蓮: おはよう、太郎。", ": 静かな朝だった。",
                                                  ": 静かな朝だった。\n窓の外で鳥が鳴く。"}));
  EXPECT_TRUE(errors.empty());
}

TEST_F(ScenarioEngineTest, TapsAreIgnoredWhileACommandHoldsThePage) {
  ASSERT_TRUE(Load(kLines));
  // At this speed the line is whole within the few frames played, so the tap after the release
  // goes on instead of merely finishing the line.
  vn->SetMessageSpeed(1);
  ASSERT_TRUE(vn->JumpToLabel("start"));
  Frames(1);
  // Raises the flag that a holding command would raise. While it is up a tap is dropped and not
  // remembered, so a second tap is needed after it is lowered.
  vn->SetWaitingForCommand(true);
  vn->Tap();
  Frames(2);
  EXPECT_EQ(view.text, "おはよう、太郎。");
  vn->SetWaitingForCommand(false);
  vn->Tap();
  Frames(1);
  EXPECT_EQ(view.text, "静かな朝だった。");
}

TEST_F(ScenarioEngineTest, AJumpAwayFromAWaitingLineLeavesTheNextLineWhole) {
  ASSERT_TRUE(Load("Command|Text\n*a\n|一\n*b\n|二\n|三\n"));
  vn->SetMessageSpeed(1);
  ASSERT_TRUE(vn->JumpToLabel("a"));
  Frames(2);
  ASSERT_TRUE(view.page_waiting);
  ASSERT_TRUE(vn->JumpToLabel("b"));  // the game moves on while the line waits for a tap
  Frames(2);
  // Nothing of 一 is carried over, and the story stands at 二. If the old line's wait leaked into
  // the new one, the text could be joined or run on to 三.
  EXPECT_EQ(view.text, "二");
  EXPECT_TRUE(view.page_waiting) << "the new line shows its own page mark";
  Advance();
  EXPECT_EQ(view.text, "三");
}

TEST_F(ScenarioEngineTest, AutoAdvanceWaitsForTheVoiceThenTheDelay) {
  ASSERT_TRUE(Load(kLines));
  vn->SetMessageSpeed(1);
  vn->SetAutoAdvanceDelay(1.0);
  vn->SetAutoPageAdvance(true);
  ASSERT_TRUE(vn->JumpToLabel("start"));
  Frames(1);
  ASSERT_EQ(view.text, "おはよう、太郎。");
  // Two seconds are twice the delay of 1.0, so only the playing voice can be what holds the line
  // here.
  Frames(120);  // the voice still plays: no advance
  EXPECT_EQ(view.text, "おはよう、太郎。");
  sound.voice_playing = false;
  // The delay counts from the end of the voice: 50 frames at 60 a second are about 0.83 s, too
  // early, and the 15 after them make about 1.08 s, just past the delay.
  Frames(50);
  EXPECT_EQ(view.text, "おはよう、太郎。");
  Frames(15);
  EXPECT_EQ(view.text, "静かな朝だった。");
  // The two remaining lines have no voice, so each needs only the one-second delay, and 65 frames
  // cover it. After the second one the sheet runs into End.
  Frames(65);
  Frames(65);
  EXPECT_TRUE(vn->IsEndScenario());
}

// A run of Selection rows up to SelectionEnd forms one list. Arg1 names the target label, with or
// without the leading *, and both spellings are used here on purpose of the checks below.
const char* kChoice =
    "Command|Arg1|Text\n"
    "*ask\n"
    "||どうする？\n"
    "Selection|go_left|左へ行く\n"
    "Selection|*go_right|右へ行く\n"
    "SelectionEnd\n"
    "*go_left\n"
    "||左だ。\n"
    "End\n"
    "*go_right\n"
    "||右だ。\n"
    "End\n";

TEST_F(ScenarioEngineTest, ChoiceJumpsToItsLabelAfterTheGameConfirms) {
  ASSERT_TRUE(Load(kChoice));
  vn->SetMessageSpeed(1);
  std::vector<std::string> calls;
  // Keeps the confirm callback past the hook, as a confirmation popup would, so the test decides
  // when the choice is really taken.
  std::function<void()> take;
  auto& h = vn->GetHooks();
  h.on_choices_built = [&](std::vector<plat::vn::ChoiceOption>& options) {
    calls.push_back("built");
    // The options arrive by mutable reference before they are shown, so a change made here reaches
    // the view. The comparison also checks that "*go_right" has lost its star by now.
    options[1].chosen_before = options[1].label == "go_right";
  };
  h.on_choices_shown = [&](const auto&) { calls.push_back("shown"); };
  h.on_option_tapped = [&](const plat::vn::ChoiceOption& o, std::function<void()> t) {
    calls.push_back("tapped " + o.label);
    take = std::move(t);
  };
  h.on_option_selected = [&](const plat::vn::ChoiceOption& o) {
    calls.push_back("selected " + o.label);
  };
  ASSERT_TRUE(vn->JumpToLabel("ask"));
  Frames(1);
  Advance();
  ASSERT_EQ(view.choices.size(), 2u);
  EXPECT_EQ(view.choices[0].text, "左へ行く");
  EXPECT_FALSE(view.choices[0].chosen_before);
  EXPECT_TRUE(view.choices[1].chosen_before);
  vn->Tap();  // taps on the text do nothing while the list is up
  vn->TapOption(1);
  // The tap has only handed out the callback. Until it is called the list stays up, however many
  // frames pass.
  Frames(10);
  EXPECT_EQ(view.choices.size(), 2u) << "not taken before the game confirms";
  ASSERT_TRUE(take);
  take();
  take();  // a second confirm is ignored
  Frames(1);
  EXPECT_TRUE(view.choices.empty());
  EXPECT_EQ(view.text, "右だ。");
  // "selected" comes after the confirm and stands here once although take ran twice.
  EXPECT_EQ(calls,
            (std::vector<std::string>{"built", "shown", "tapped go_right", "selected go_right"}));
  EXPECT_EQ(vn->CurrentLabel(), "go_right");
}

TEST_F(ScenarioEngineTest, ParameterFromTheGameShowsInTheText) {
  ASSERT_TRUE(
      Load("Command|Arg1|Text\n*s\n||{player_last_name}{player_first_name}さん、{{ようこそ}}。\n"));
  // Before playback the call succeeds but carries false, meaning "not set yet, try again". It is
  // not an error, so the later count of errors does not include it.
  auto early = vn->TrySetParameter("player_first_name", Value::Text("花子"));
  ASSERT_TRUE(early.ok());
  EXPECT_FALSE(early.value()) << "no playback yet: the game retries";

  // The jump starts playback, and from here the same call really stores the value.
  ASSERT_TRUE(vn->JumpToLabel("s"));
  EXPECT_TRUE(vn->IsStarted());
  auto set = vn->TrySetParameter("player_first_name", Value::Text("花子"));
  ASSERT_TRUE(set.ok());
  EXPECT_TRUE(set.value());
  EXPECT_EQ(vn->GetParameter("player_first_name")->AsText(), "花子");

  // A result that is not ok will never come right by retrying, unlike the false above. A caller
  // that polls must tell the two apart, or it would wait for ever on a misspelt name.
  auto undeclared = vn->TrySetParameter("player_middle_name", Value::Text("x"));
  EXPECT_FALSE(undeclared.ok()) << "an error at once, not a false retried for ever";
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_FALSE(vn->TrySetParameter("affection", Value::Text("lots")).ok());
  // A text value is converted to the declared type: "12" becomes the Int 12, while "lots" above
  // cannot be read as a number and is refused.
  EXPECT_TRUE(vn->TrySetParameter("affection", Value::Text("12")).ok());
  EXPECT_EQ(vn->GetParameter("affection")->AsInt(), 12);
  EXPECT_FALSE(vn->GetParameter("nothing"));

  Frames(1);
  // The last name was never set here, so 山田 is the value the fixture's parameters start with. The
  // doubled braces come out as single ones and their content is not looked up.
  EXPECT_EQ(view.text, "山田花子さん、{ようこそ}。");
}

TEST_F(ScenarioEngineTest, ParamAndIfSteerTheStory) {
  ASSERT_TRUE(
      Load("Command|Arg1|Arg2|Arg3|Arg4|Text\n"
           "*s\n"
           "Param|affection|3\n"
           "Param|affection|2|+\n"
           "If|affection|>=|5|high\n"
           "|||||low\n"
           "End\n"
           "*high\n"
           "Param|met|true\n"
           "If|met|==|true|done\n"
           "|||||unreachable\n"
           "*done\n"
           "|||||{affection}\n"));
  // 3 is stored and 2 added, giving 5. Then 5 >= 5 jumps to "high" past the line "low", met is set
  // to true, and the second If jumps to "done". None of these rows waits, so one frame reaches the
  // text.
  ASSERT_TRUE(vn->JumpToLabel("s"));
  Frames(1);
  EXPECT_EQ(view.text, "5");
  EXPECT_TRUE(vn->GetParameter("met")->AsBool());
}

// A command the game adds: holds the scenario until the game lets it go.
class HoldCommand final : public plat::vn::Command {
 public:
  explicit HoldCommand(bool* released) : released_(released) {}
  void Execute(plat::vn::ScenarioEngine& e) override {
    ++runs;
    // Makes the engine ignore taps while the command holds. The command that raises the flag must
    // lower it again.
    e.SetWaitingForCommand(true);
  }
  bool Wait(plat::vn::ScenarioEngine& e) override {
    // Returning true holds the scenario for another frame. On release the flag goes down before
    // false lets the next row run, since otherwise the story would go on with taps still blocked.
    if (!*released_) return true;
    e.SetWaitingForCommand(false);
    return false;
  }
  int runs = 0;

 private:
  // Not owned. The bool must outlive the command, which the loaded scenario keeps.
  bool* released_;
};

TEST_F(ScenarioEngineTest, CustomCommandWaitHoldsUntilReleased) {
  bool released = false;
  std::vector<std::string> offered;
  vn->AddCustomCommandFactory([&](plat::vn::RowReader& row) -> std::unique_ptr<plat::vn::Command> {
    offered.push_back("first " + row.Id());
    return nullptr;  // declines
  });
  vn->AddCustomCommandFactory([&](plat::vn::RowReader& row) -> std::unique_ptr<plat::vn::Command> {
    offered.push_back("second " + row.Id());
    if (row.Id() != "ChangeName") return nullptr;
    return std::make_unique<HoldCommand>(&released);
  });
  // The check right below runs before any jump, so the factories are asked during the load. A null
  // answer passes the row on to the next factory.
  ASSERT_TRUE(Load("Command|Arg1|Text\n*s\nChangeName\n||名前は{player_first_name}。\n"));
  // Only names the engine does not know reach the factories, each in order.
  EXPECT_EQ(offered, (std::vector<std::string>{"first ChangeName", "second ChangeName"}));
  ASSERT_TRUE(vn->JumpToLabel("s"));
  Frames(30);
  EXPECT_TRUE(view.text.empty());
  EXPECT_TRUE(vn->IsWaitingForCommand());
  // Set while the command still holds. The text line has not been shown yet, and its placeholder
  // is filled in from the value current when it is, hence 蒼.
  ASSERT_TRUE(vn->TrySetParameter("player_first_name", Value::Text("蒼")).value());
  released = true;
  Frames(1);
  EXPECT_EQ(view.text, "名前は蒼。");
}

TEST_F(ScenarioEngineTest, UnknownCommandNoFactoryTakesFailsTheLoad) {
  vn->AddCustomCommandFactory([](plat::vn::RowReader&) { return nullptr; });
  auto r = Load("Command|Arg1|Text\n*s\n||一行目\nDance|fast\n");
  ASSERT_FALSE(r.ok());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].sheet, "main");
  // Rows count from 1 with the header included: header, *s, the text line, then Dance as row 4.
  // Column 1 is the Command cell.
  EXPECT_EQ(errors[0].row, 4);
  EXPECT_EQ(errors[0].column, 1);
  EXPECT_NE(errors[0].message.find("Dance"), std::string::npos);
  EXPECT_TRUE(vn->IsEndScenario());
  EXPECT_TRUE(vn->IsStarted()) << "a game waiting for the start gets on to the end";
}

TEST_F(ScenarioEngineTest, EndHookFiresOnceAndTheGameGoesOnToTheNextScene) {
  ASSERT_TRUE(Load("Command|Text\n*1_c1_s1\n|一つ目\nEnd\n*1_c1_s2\n|二つ目\n"));
  vn->SetMessageSpeed(1);
  int ends = 0;
  // With this hook set, reaching the end only calls it. The scenario counts as ended once
  // EndScenario is called, so the hook, or the game later, must end it or jump on.
  vn->GetHooks().on_scenario_end = [&](plat::vn::ScenarioEngine& e) {
    ++ends;
    e.SetWaitingForInput(true);  // the next-scene popup is up
  };
  ASSERT_TRUE(vn->JumpToLabel("1_c1_s1"));
  Frames(1);
  Advance();
  // A second of frames and a tap must not run the end again, or the popup would open twice.
  Frames(60);
  vn->Tap();
  Frames(5);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(vn->IsEndScenario());
  EXPECT_EQ(vn->Backlog().size(), 1u);

  vn->ClearBacklog();
  ASSERT_TRUE(vn->JumpToLabel("1_c1_s2"));
  vn->SetWaitingForInput(false);
  Frames(1);
  EXPECT_EQ(view.text, "二つ目");
  EXPECT_EQ(vn->Backlog().size(), 1u);
  Advance();  // the end of the sheet is an end too
  Frames(3);
  EXPECT_EQ(ends, 2);
  // Ending by hand sets the ended state without calling the hook, so the count stays at 2.
  vn->EndScenario();
  EXPECT_TRUE(vn->IsEndScenario());
  Frames(3);
  EXPECT_EQ(ends, 2);
}

TEST_F(ScenarioEngineTest, EndWithoutHookEndsAtOnce) {
  ASSERT_TRUE(Load("Command|Text\n*s\nEnd\n|never\n"));
  ASSERT_TRUE(vn->JumpToLabel("s"));
  Frames(1);
  // With no hook to decide what comes next, End marks the scenario as ended in the same frame, and
  // the row after it is not shown.
  EXPECT_TRUE(vn->IsEndScenario());
  EXPECT_TRUE(view.text.empty());
}

TEST_F(ScenarioEngineTest, SkipPassesReadLinesAndStopsAtTheFirstUnread) {
  ASSERT_TRUE(Load("Command|Text\n*s\n|一\n|二\n|三\n"));
  MemoryReadStore store;
  vn->SetReadStore(&store);
  vn->SetMessageSpeed(0);
  ASSERT_TRUE(vn->JumpToLabel("s"));
  Frames(1);
  Advance();
  Advance();
  EXPECT_EQ(view.text, "三");
  // A key is the label plus the line's index under it, from 0. A line is stored when it is left,
  // not when it appears, so 三, still on screen, is missing.
  EXPECT_EQ(store.keys, (std::vector<std::string>{"s/0", "s/1"}));

  vn->SetSkipRead(true);
  ASSERT_TRUE(vn->JumpToLabel("s"));
  Frames(1);
  EXPECT_EQ(view.text, "三") << "read lines pass in one frame";
  EXPECT_FALSE(vn->CurrentMessage().complete) << "the unread line types as usual";
  Frames(2);
  EXPECT_EQ(view.text, "三");
}

TEST_F(ScenarioEngineTest, BacklogKeepsLinesColoursAndReplaysVoices) {
  ASSERT_TRUE(Load(kLines));
  vn->SetMessageSpeed(1);
  // Runs on the entry before the log keeps it, so the colour set here is what log[0] shows later.
  vn->GetHooks().on_backlog_entry = [](plat::vn::BacklogEntry& e) {
    if (e.speaker == "蓮") e.speaker_color = "#C04040";
  };
  ASSERT_TRUE(vn->JumpToLabel("start"));
  Frames(1);
  Advance();
  Advance();
  const auto& log = vn->Backlog();
  // Two advances bring up the third line. The two lines joined by Br share a page but still make
  // two entries.
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].speaker, "蓮");
  EXPECT_EQ(log[0].text, "おはよう、太郎。");
  EXPECT_EQ(log[0].voice, "voice/ren_001");
  EXPECT_EQ(log[0].speaker_color, "#C04040");
  EXPECT_EQ(log[2].text, "窓の外で鳥が鳴く。") << "one entry per line, not per page";

  vn->OpenBacklog();
  EXPECT_TRUE(view.backlog_shown);
  vn->Tap();  // the open backlog keeps taps from the text
  Frames(1);
  EXPECT_FALSE(vn->IsEndScenario());
  vn->ReplayVoice(0);
  vn->ReplayVoice(1);  // no voice: nothing
  vn->ReplayVoice(99);
  // One play comes from the story and one from ReplayVoice(0). The entry without a voice and the
  // index past the end add nothing and must not fail.
  EXPECT_EQ(sound.voices, (std::vector<std::string>{"voice/ren_001", "voice/ren_001"}));
  // True tells the game that the key was used, here to close the backlog. The false below leaves
  // the key to the game, as nothing is open any more.
  EXPECT_TRUE(vn->BackKey());
  EXPECT_FALSE(view.backlog_shown);
  EXPECT_FALSE(vn->BackKey());
}

class CancelFirst final : public plat::vn::CustomInterface {
 public:
  void Init(plat::vn::ScenarioEngine&) override { ++inits; }
  // With the popup open, the assignment closes it and yields false, which the ! turns into true:
  // handled. With it closed, && stops early and returns false, so the engine goes on to its own
  // handling.
  bool OnCancelPopup() override { return popup_open && !(popup_open = false); }
  int inits = 0;
  bool popup_open = true;
};

TEST_F(ScenarioEngineTest, BackKeyAsksTheCustomInterfaceFirst) {
  ASSERT_TRUE(Load(kLines));
  CancelFirst ui;
  vn->InitCustomInterface(ui);
  EXPECT_EQ(ui.inits, 1);
  vn->OpenBacklog();
  // The first press is used up by the popup and the second reaches the backlog, so one press
  // closes one thing.
  EXPECT_TRUE(vn->BackKey());
  EXPECT_TRUE(vn->BacklogOpen()) << "the popup went first";
  EXPECT_TRUE(vn->BackKey());
  EXPECT_FALSE(vn->BacklogOpen());
}

TEST_F(ScenarioEngineTest, EnteringALabelAnnouncesItsPicturesOnceEachUpToTheNextLabel) {
  std::string sheet =
      "Command|Arg1|Arg2|Text\n*a\nBg|bg/one\nChara|ren|ch/ren\n|||一\n"
      "Bg|bg/one\nCharaOff\nBg|bg/two\n*b\nBg|bg/three\n|||二\n*many\n";
  for (int i = 0; i < 12; ++i) sheet.append("Bg|bg/").append(std::to_string(i)).append("\n");
  ASSERT_TRUE(Load(sheet));
  using Paths = std::vector<std::string>;
  ASSERT_TRUE(vn->JumpToLabel("a"));
  // The list is ready right after the jump, before any frame. It follows row order, names the
  // repeated bg/one once, and stops at *b, so bg/three is absent.
  EXPECT_EQ(view.prepared.back(), (Paths{"bg/one", "ch/ren", "bg/two"}));
  ASSERT_TRUE(vn->JumpToLabel("b"));
  EXPECT_EQ(view.prepared.back(), (Paths{"bg/three"}));
  ASSERT_TRUE(vn->JumpToLabel("many"));
  // Twelve pictures follow this label, and the list is cut off at the engine's limit.
  ASSERT_EQ(view.prepared.back().size(), plat::vn::ScenarioEngine::kPicturesAhead);
  EXPECT_EQ(view.prepared.back().front(), "bg/0") << "the nearest pictures first";
}

TEST_F(ScenarioEngineTest, OperationsReachTheSoundAndViews) {
  ASSERT_TRUE(
      Load("Command|Arg1|Arg2|Text\n*s\nBgm|bgm/morning.ogg|1\nSe|se/door\nVoice|voice/x\n"
           "BgmStop\n|||x\n"));
  vn->SetBgmVolume(0.5f);
  // Above the range, so it is clamped: the sound receives 1, as checked below.
  vn->SetSeVolume(2.f);
  vn->SetVoiceVolume(0.25f);
  EXPECT_FLOAT_EQ(sound.volume[0], 0.5f);
  EXPECT_FLOAT_EQ(sound.volume[1], 1.f);
  EXPECT_FLOAT_EQ(sound.volume[2], 0.25f);
  int cards = 0;
  vn->GetHooks().on_title_card = [&] { ++cards; };
  vn->RequestTitleCard();
  vn->SetButtonsEnabled(true);
  EXPECT_EQ(cards, 1);
  EXPECT_TRUE(view.buttons_enabled);
  ASSERT_TRUE(vn->JumpToLabel("s"));
  Frames(1);
  // The sheet says bgm/morning.ogg, but the sound is given the path without its extension.
  EXPECT_EQ(sound.events, (std::vector<std::string>{"bgm bgm/morning", "se se/door", "bgm-stop"}));
  // Sheets and assets go through the game's loader without their extension.
  EXPECT_NE(std::find(loaded.begin(), loaded.end(), "bgm/morning"), loaded.end());
}

TEST_F(ScenarioEngineTest, VoiceCommandPlaysThroughItsLineAndIsKeptInTheBacklog) {
  ASSERT_TRUE(
      Load("Command|Arg1|Text|Voice\n*s\nVoice|voice/mother\n|母|もしもし\n||次|voice/n\n||終\n"));
  vn->SetMessageSpeed(1);
  ASSERT_TRUE(vn->JumpToLabel("s"));
  Frames(1);
  // The voice was started by the Voice row just before, and the line itself has an empty Voice
  // cell. An empty cell must therefore not silence what is playing.
  EXPECT_TRUE(sound.voice_playing) << "the line does not cut the voice started for it";
  Advance();
  EXPECT_EQ(sound.voices, (std::vector<std::string>{"voice/mother", "voice/n"}));
  Advance();
  EXPECT_FALSE(sound.voice_playing) << "going on stops the line's voice";
  ASSERT_EQ(vn->Backlog().size(), 3u);
  // The entry takes over the voice started by the command, so it can be replayed although the line
  // names none. The last line had no voice at all and keeps an empty one.
  EXPECT_EQ(vn->Backlog()[0].voice, "voice/mother");
  EXPECT_EQ(vn->Backlog()[2].voice, "");
}

TEST_F(ScenarioEngineTest, MissingAssetIsReportedAndThePlayGoesOn) {
  // The sheet itself is valid, so the load passes. The missing picture shows up only during play,
  // placed at its row and cell, and the story carries on.
  ASSERT_TRUE(Load("Command|Arg1|Text\n*s\nBg|missing/bg\n||続く\n"));
  ASSERT_TRUE(vn->JumpToLabel("s"));
  Frames(1);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].row, 3);
  EXPECT_EQ(errors[0].column_name, "Arg1");
  EXPECT_EQ(view.text, "続く");
}

TEST_F(ScenarioEngineTest, JumpToAnUnknownLabelEndsInsteadOfHanging) {
  ASSERT_TRUE(Load(kLines));
  // The failed jump also ends the scenario, so a game that waits for the end is released.
  EXPECT_FALSE(vn->JumpToLabel("9_c9_s9").ok());
  EXPECT_TRUE(vn->IsEndScenario());
  EXPECT_EQ(errors.size(), 1u);
}

TEST_F(ScenarioEngineTest, ALoopWithoutWaitsDoesNotFreezeTheFrame) {
  ASSERT_TRUE(Load("Command|Arg1\n*loop\nJump|loop\n"));
  ASSERT_TRUE(vn->JumpToLabel("loop"));
  // That this call returns is the main check. The engine has to break off a chain of commands that
  // never waits and resume it in a later frame.
  Frames(3);  // returns: the loop runs on over frames
  EXPECT_FALSE(vn->IsEndScenario());
  vn->EndScenario();
}

TEST_F(ScenarioEngineTest, WaitHoldsForItsSeconds) {
  ASSERT_TRUE(Load("Command|Arg1|Text\n*s\nWait|0.5\n||後\n"));
  ASSERT_TRUE(vn->JumpToLabel("s"));
  // 25 frames are about 0.42 s, short of the half second. With the 10 below it is about 0.58 s,
  // past it.
  Frames(25);
  EXPECT_TRUE(view.text.empty());
  Frames(10);
  EXPECT_EQ(view.text, "後");
}

}  // namespace
}  // namespace Lark::test
