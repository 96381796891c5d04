#include "platform/ui/RichText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Lark::test {
namespace {

using namespace plat::ui;

const Color kRed = Color::Rgba(0xff, 0x00, 0x29);
const Color kBlue = Color::Rgba(0x00, 0x00, 0xff, 0x80);

TEST(RichText, TagsAreHiddenAndColourWhatTheyEnclose) {
  struct Case {
    const char* text;
    const char* plain;
    std::vector<RichText::Span> spans;
  };
  const Case cases[] = {
      {"plain", "plain", {}},
      {"a<color=#ff0029>bc</color>d", "abcd", {{1, 3, kRed}}},
      {"<color=#0000ff80>x</color>", "x", {{0, 1, kBlue}}},
      // Nested: the inner colour cuts the outer one, which goes on after it.
      {"<color=#ff0029>a<color=#0000ff80>b</color>c</color>",
       "abc",
       {{0, 1, kRed}, {1, 2, kBlue}, {2, 3, kRed}}},
      // Left open: to the end.
      {"a<color=#ff0029>b", "ab", {{1, 2, kRed}}},
      // Both left open: the outer colour does not come back over the inner one.
      {"<color=#ff0029>a<color=#0000ff80>b", "ab", {{0, 1, kRed}, {1, 2, kBlue}}},
      // Not tags: shown as written.
      {"a<b>c</b>", "a<b>c</b>", {}},
      {"<color=red>x</color>", "<color=red>x</color>", {}},
      {"<color=#ff0029", "<color=#ff0029", {}},
      {"x</color>", "x</color>", {}},
      {"<color=#ff0029></color>", "", {}},
  };
  for (const auto& c : cases) {
    RichText r = ParseRichText(c.text);
    EXPECT_EQ(r.plain, c.plain) << c.text;
    EXPECT_EQ(r.spans, c.spans) << c.text;
    EXPECT_EQ(StripColorTags(c.text), c.plain) << c.text;
  }
}

// The game's coming-soon text: the date line is red; a line break splits the runs by line.
TEST(RichText, RunsFollowTheLinesTheTextBrokeInto) {
  RichText r = ParseRichText("配信準備中です\n\n<color=#ff0029>~4月1日配信予定~</color>");
  const size_t second = r.plain.find('~');
  auto first = RunsOfLine(r, 0, "配信準備中です");
  ASSERT_EQ(first.size(), 1u);
  EXPECT_FALSE(first[0].colored);
  // A line that starts inside the red part and ends after it.
  auto red = RunsOfLine(r, second, "~4月1日");
  ASSERT_EQ(red.size(), 1u);
  EXPECT_TRUE(red[0].colored);
  EXPECT_EQ(red[0].color, kRed);
  EXPECT_EQ(red[0].text, "~4月1日");

  RichText mixed = ParseRichText("ab<color=#ff0029>cd</color>ef");
  auto runs = RunsOfLine(mixed, 1, "bcde");
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].text, "b");
  EXPECT_EQ(runs[1].text, "cd");
  EXPECT_TRUE(runs[1].colored);
  EXPECT_EQ(runs[2].text, "e");
}

}  // namespace
}  // namespace Lark::test
