// The player's read lines: kept in the database, so skipping passes what was read before, in a
// later visit too, and stops at what was not.
#include "story/StoryReadState.h"

#include <gtest/gtest.h>

#include "data/KTDataManager.h"
#include "platform/ui/Components.h"
#include "platform/vn/ScenarioEngine.h"
#include "story/StoryStarter.h"
#include "support/StoryFixture.h"

namespace Lark::test {
namespace {

class StoryReadStateTest : public StoryFixture {
 protected:
  void Play(const std::string& lines) {
    WriteScenario({{"1_c1", "Command|Arg1|Text\n*1_c1_s5\n" + lines + "End\n"}});
    OpenScene(1, 1, 5);
    StoryStarter::SetChapter(1, 1, 5, true);
    OpenStory();
  }
};

TEST_F(StoryReadStateTest, SkippingPassesTheLinesReadInAnEarlierVisitAndStopsAtANewOne) {
  Play("||一行目\n||二行目\n||三行目\n");
  ASSERT_TRUE(ReadUntil("三行目"));
  Tap();
  Tap();
  ASSERT_TRUE(RunUntil([&] { return Returned(); }));

  // The next start of the game; the writer has added a fourth line.
  ReloadData();
  Play("||一行目\n||二行目\n||三行目\n||四行目\n");
  FindAny("skipToggle")->Get<plat::ui::Toggle>()->SetIsOn(true);
  Frames(10);
  EXPECT_EQ(Shown(), "四行目");
  Frames(60);
  EXPECT_EQ(Shown(), "四行目");  // unread: the skip waits for the player
  EXPECT_EQ(Vn()->Backlog().size(), 4u);
}

TEST_F(StoryReadStateTest, WithoutReadingNothingIsSkipped) {
  Play("||一行目\n||二行目\n");
  FindAny("skipToggle")->Get<plat::ui::Toggle>()->SetIsOn(true);
  Frames(60);
  EXPECT_EQ(Shown(), "一行目");
  // Said once, so the player knows why nothing moved.
  EXPECT_TRUE(FindAny("skipHint")->ActiveSelf());
  Frames(150);
  EXPECT_FALSE(FindAny("skipHint")->ActiveSelf());
}

struct Key {
  const char* key;
  bool valid;
  const char* label;
  size_t line;
};

class ReadKey : public ::testing::TestWithParam<Key> {};

TEST_P(ReadKey, NamesALabelAndALine) {
  const Key& c = GetParam();
  std::string label;
  size_t line = 0;
  ASSERT_EQ(StoryReadState::SplitKey(c.key, label, line), c.valid);
  if (!c.valid) return;
  EXPECT_EQ(label, c.label);
  EXPECT_EQ(line, c.line);
  std::string bits;
  StoryReadState::Set(bits, line);
  EXPECT_TRUE(StoryReadState::IsSet(bits, line));
  EXPECT_FALSE(StoryReadState::IsSet(bits, line + 1));
}

INSTANTIATE_TEST_SUITE_P(Table, ReadKey,
                         ::testing::Values(Key{"1_c1_s1/0", true, "1_c1_s1", 0},
                                           Key{"1_c1_s1_walk/17", true, "1_c1_s1_walk", 17},
                                           Key{"prologue:/3", true, "prologue:", 3},
                                           Key{"1_c1_s1/", false, "", 0},
                                           Key{"1_c1_s1/x", false, "", 0}, Key{"/2", false, "", 0},
                                           Key{"1_c1_s1/99999999", false, "", 0}));

TEST(ReadBits, ADamagedRecordReadsAsUnread) {
  EXPECT_FALSE(StoryReadState::IsSet("zz", 0));
  EXPECT_TRUE(StoryReadState::IsSet("z8", 7));
  std::string bits = "zz";
  StoryReadState::Set(bits, 1);
  EXPECT_EQ(bits, "2z");
}

}  // namespace
}  // namespace Lark::test
