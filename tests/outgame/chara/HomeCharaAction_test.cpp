/*
 * Tests which reaction rows a brother gets and what playing them does. Rows filters the table by
 * brother and clear state, and PlayNextCharaAction steps through that list on the controller given
 * to SetCurrentHomeCharacter, which therefore has to come first. Played rows are observed in three
 * places: the animation on the eye track, the phrases sent to PharaseShowRequestEvent, and the
 * voice starts. Most tests pass their own table and clear state to the constructor; one leaves
 * both out, so that the master data and the story state are used.
 */
#include "outgame/chara/HomeCharaAction.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "outgame/audio/KTAudioManager.h"
#include "outgame/chara/SkeletonAnimController.h"
#include "platform/ui/Templates.h"
#include "support/HomeFixture.h"
#include "tools/demo/Demo.h"

namespace Lark::test {
namespace {

// Builds a row that a generated brother can play as it stands, so a test names just the fields it
// cares about. Voice and phrase are empty by default, which makes the row silent.
HomeCharacterEntity Row(int id, int chara, const char* type, const char* eye,
                        const char* voice = "", const char* phrase = "") {
  HomeCharacterEntity r;
  r.Id = id;
  r.CharaId = chara;
  r.Type = type;
  r.Whole = "Breath";
  r.Eye = eye;
  r.Mouth = "1";
  r.Pose = "1";
  r.Sweat = "0";
  r.Skin = "default";
  r.Voice = voice;
  r.Phrase = phrase;
  return r;
}

std::vector<int> Ids(const std::vector<HomeCharacterEntity>& rows) {
  std::vector<int> out;
  for (const auto& r : rows) out.push_back(r.Id);
  return out;
}

// Brother 1 has every type, out of order; brother 2 only a DEFAULT; brother 3 nothing the game
// knows (the old sample's lower-case types); brother 4 nothing at all.
const std::vector<HomeCharacterEntity>& Table() {
  // The eye number differs between the rows of brother 1, so the eye animation alone tells which
  // row was played. Ids and types are shuffled to show that the order comes from sorting by Id.
  static const std::vector<HomeCharacterEntity> rows = {
      Row(5, 1, "STAR_ED", "5"), Row(1, 1, "DEFAULT", "1"), Row(3, 1, "NORMAL", "3"),
      Row(2, 1, "NORMAL", "2"),  Row(6, 1, "NEET_ED", "4"), Row(7, 1, "ALL_ED", "6"),
      Row(8, 2, "DEFAULT", "2"), Row(9, 3, "default", "1"), Row(10, 3, "tap", "2")};
  return rows;
}

TEST(HomeCharaActionLists, RowsFollowTheClearStateInIdOrder) {
  struct Case {
    Ending state;
    int chara;
    std::vector<int> ids;  // 0: the built-in row
  };
  // The endings add to the base rows: Star brings in row 5 and Neet row 6, while All brings both
  // and row 7 as well. Brother 3 has rows, but none of a known type, so he ends up with the
  // built-in row just like brother 4.
  const Case cases[] = {
      {Ending::None, 1, {1, 2, 3}},    {Ending::Star, 1, {1, 2, 3, 5}},
      {Ending::Neet, 1, {1, 2, 3, 6}}, {Ending::All, 1, {1, 2, 3, 5, 6, 7}},
      {Ending::All, 2, {8}},           {Ending::None, 3, {0}},
      {Ending::All, 4, {0}},
  };
  for (const auto& c : cases) {
    HomeCharaAction action(Table(), [&](int) { return c.state; });
    EXPECT_EQ(Ids(action.Rows(c.chara)), c.ids)
        << "brother " << c.chara << " state " << ToInt(c.state);
  }
  HomeCharaAction action(Table(), [](int) { return Ending::None; });
  // The built-in row is made for the brother asked for, so it carries his number although the
  // table has no row of his.
  const auto& fallback = action.Rows(4).front();
  EXPECT_EQ(fallback.CharaId, 4);
  EXPECT_EQ(fallback.Type, "DEFAULT");
  EXPECT_EQ(fallback.Whole, "Breath");
  EXPECT_EQ(fallback.Voice, "");
}

class HomeCharaActionTest : public HomeFixture {
 protected:
  SkeletonAnimController& Brother(int index) {
    auto node = Chara().LoadChara(index);
    // ASSERT macros return without a value and cannot be used in a function that returns a
    // reference, so a failed load is recorded and the run aborted.
    if (!node) {
      ADD_FAILURE() << "brother " << index << " not loaded";
      std::abort();
    }
    auto& n = world_->CreateRoot("stage").AddChild(std::move(node));
    Frames(1);
    return *n.Get<SkeletonAnimController>();
  }
  std::string Eye(SkeletonAnimController& c) {
    auto* d = c.Playing(AnimLayer::Eye);
    return d ? d->AnimName : "(none)";
  }
  std::vector<std::string> phrases_;
};

// The first tap plays the row after the default one; the cycle comes back round.
TEST_F(HomeCharaActionTest, TapsCycleTheRowsAndComeBackRound) {
  HomeCharaAction action(Table(), [](int) { return Ending::Star; });
  auto& ren = Brother(1);
  action.SetCurrentHomeCharacter(1, &ren);
  action.PlayDefaultCharacterAction();
  EXPECT_EQ(Eye(ren), "chara01_eye_1");
  std::vector<std::string> seen;
  // Star gives brother 1 the rows 1, 2, 3, 5, and the default has just played at index 0. Five
  // taps visit the indexes 1, 2, 3, 0, 1, which covers the step from the last row back to the
  // first.
  for (int i = 0; i < 5; ++i) {
    action.PlayNextCharaAction();
    seen.push_back(Eye(ren));
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"chara01_eye_2", "chara01_eye_3", "chara01_eye_5",
                                            "chara01_eye_1", "chara01_eye_2"}));
  // Another brother starts his own list from its beginning.
  auto& sho = Brother(2);
  action.SetCurrentHomeCharacter(2, &sho);
  EXPECT_EQ(action.CurrentIndex(), 0);
  // His list holds a single row, so the next one is that same row again.
  action.PlayNextCharaAction();
  EXPECT_EQ(Eye(sho), "chara02_eye_2");
}

// A new lap resets the clear state: the reactions of the endings leave the cycle with it.
TEST_F(HomeCharaActionTest, ListsComeFromTheStoryStateOfTheirMoment) {
  M().HomeCharacterList = Table();
  // The two endings add up: after Star and then Neet the list is the one for All, with row 7 in
  // it.
  Story().SetClearStates(1, Ending::Star);
  Story().SetClearStates(1, Ending::Neet);
  EXPECT_EQ(Ids(HomeCharaAction().Rows(1)), (std::vector<int>{1, 2, 3, 5, 6, 7}));
  Story().ResetStory(1);
  EXPECT_EQ(Ids(HomeCharaAction().Rows(1)), (std::vector<int>{1, 2, 3}));
}

TEST_F(HomeCharaActionTest, AVoicedRowSpeaksAndAsksForItsBubble) {
  // The voice decides whether a row speaks: with "null" as its voice, row 2 keeps its phrase to
  // itself, and row 3 has neither.
  std::vector<HomeCharacterEntity> rows = {Row(1, 1, "DEFAULT", "2", "sample_voice", "おかえり"),
                                           Row(2, 1, "NORMAL", "3", "null", "聞こえない"),
                                           Row(3, 1, "NORMAL", "4", "", "")};
  HomeCharaAction action(rows, [](int) { return Ending::None; });
  action.PharaseShowRequestEvent = [this](const std::string& p) { phrases_.push_back(p); };
  auto& ren = Brother(1);
  action.SetCurrentHomeCharacter(1, &ren);
  const std::string voice = std::string(KTAudioManager::VoicePath) + "sample_voice";
  action.PlayDefaultCharacterAction();
  action.PlayNextCharaAction();
  action.PlayNextCharaAction();
  EXPECT_EQ(phrases_, std::vector<std::string>{"おかえり"});
  EXPECT_EQ(Starts(voice), 1);
  EXPECT_EQ(Eye(ren), "chara01_eye_4") << "the silent rows still move";
}

// A row naming what the brother does not have is reported once, and he plays the built-in
// reaction in its place: never a crash, never a frozen face.
TEST_F(HomeCharaActionTest, BrokenRowsFallBackToTheBuiltInReaction) {
  struct Case {
    const char* what;
    HomeCharacterEntity row;
  };
  // The rest of the row is valid, so each case has one bad field to blame. Its eye is 5, the
  // default row's is 3 and the built-in one's is 1, which leaves no doubt about what was played.
  auto with = [](auto change) {
    HomeCharacterEntity r = Row(2, 1, "NORMAL", "5", "sample_voice", "もう一回");
    change(r);
    return r;
  };
  const Case cases[] = {
      {"whole", with([](auto& r) { r.Whole = "idle"; })},
      {"eye", with([](auto& r) { r.Eye = "eye_normal"; })},
      {"pose", with([](auto& r) { r.Pose = "pose_01"; })},
      {"sweat", with([](auto& r) { r.Sweat = "2"; })},
      {"skin", with([](auto& r) { r.Skin = "shiny"; })},
      {"voice", with([](auto& r) { r.Voice = "ren_001"; })},
  };
  for (const auto& c : cases) {
    std::vector<HomeCharacterEntity> rows = {Row(1, 1, "DEFAULT", "3"), c.row};
    HomeCharaAction action(rows, [](int) { return Ending::None; });
    phrases_.clear();
    action.PharaseShowRequestEvent = [this](const std::string& p) { phrases_.push_back(p); };
    auto& ren = Brother(1);
    action.SetCurrentHomeCharacter(1, &ren);
    // Earlier cases have already left warnings, so the counts are compared with those taken just
    // before the taps.
    const size_t errors = Errors().size(), warnings = Warnings().size();
    action.PlayNextCharaAction();
    action.PlayNextCharaAction();  // the good default
    action.PlayNextCharaAction();  // the broken one again: reported only once
    EXPECT_EQ(Eye(ren), "chara01_eye_1") << c.what;
    EXPECT_EQ(ren.Playing(AnimLayer::All)->AnimName, "chara01_all_Breath") << c.what;
    // The broken row has a phrase of its own; the built-in reaction that stands in for it must not
    // show it.
    EXPECT_TRUE(phrases_.empty()) << c.what;
    EXPECT_EQ(Errors().size(), errors) << c.what << ": a warning, not an error";
    EXPECT_EQ(Warnings().size(), warnings + 1) << c.what;
    // Takes the whole stage away, so that the next case starts with a newly loaded brother.
    plat::ui::Node::Destroy(&ren.GetNode().Root());
    Frames(1);
  }
}

// The sample reactions against the generated brothers and sounds: every row of every brother
// moves, speaks and shows its bubble, and every kind of row is there.
TEST_F(HomeCharaActionTest, TheShippedReactionsAllPlay) {
  auto rows = demo::HomeReactionsFromContent(std::string(LARK_TEST_SOURCE_DIR) +
                                             "/content/master/home_character.json");
  ASSERT_TRUE(rows) << rows.error();
  HomeCharaAction action(*rows, [](int) { return Ending::All; });
  action.PharaseShowRequestEvent = [this](const std::string& p) { phrases_.push_back(p); };
  const size_t warnings = Warnings().size();
  for (int brother = 1; brother <= 6; ++brother) {
    const auto& list = action.Rows(brother);
    std::map<std::string, int> types;
    for (const auto& r : list) ++types[r.Type];
    // Looking up a type that is not there adds it with a count of 0, which then fails the check by
    // name.
    for (const char* t : {"DEFAULT", "NORMAL", "NEET_ED", "STAR_ED", "ALL_ED"})
      EXPECT_GT(types[t], 0) << "brother " << brother << " has no " << t << " row";
    auto& c = Brother(brother);
    action.SetCurrentHomeCharacter(brother, &c);
    phrases_.clear();
    // Starting from index 0, as many taps as there are rows visit the indexes 1 to the last and
    // then 0, so each row is played once and has to send one phrase.
    for (size_t i = 0; i < list.size(); ++i) action.PlayNextCharaAction();
    EXPECT_EQ(phrases_.size(), list.size()) << "brother " << brother;
    plat::ui::Node::Destroy(&c.GetNode().Root());
    Frames(1);
  }
  // A warning here means that a row fell back to the built-in reaction; the new ones are printed
  // to show which.
  EXPECT_EQ(Warnings().size(), warnings) << testing::PrintToString(
      std::vector<std::string>(Warnings().begin() + warnings, Warnings().end()));
}

}  // namespace
}  // namespace Lark::test
