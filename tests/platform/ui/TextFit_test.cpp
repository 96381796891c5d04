/*
 * Checks how text is shrunk to fit its box, using a measurer with such plain widths that each
 * expected size can be worked out by hand. Each table row gives a text, a box and a wrap setting,
 * and the test compares the chosen font size and the number of lines.
 */
#include "platform/ui/TextFit.h"

#include <gtest/gtest.h>

#include "platform/ui/Components.h"
#include "platform/ui/World.h"

namespace Lark::test {
namespace {

using namespace plat::ui;

// Every code point is one em wide; lines break at the width, like the renderer's, one
// character at a time.
class EmMeasurer final : public TextMeasurer {
 public:
  // A width of 0 or less turns wrapping off, and empty text still gives one empty line. At size 20
  // in a width of 150, seven characters take 140 and the eighth would need 160, so it starts a new
  // line.
  std::vector<std::string> BreakLines(const std::string& text, float size, float width) override {
    std::vector<std::string> lines(1);
    float w = 0;
    for (size_t i = 0; i < text.size();) {
      size_t start = i++;
      while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
      // Continuation bytes have the form 10xxxxxx, so the substring is one whole UTF-8 code point
      // and a break never splits a character.
      std::string cp = text.substr(start, i - start);
      if (cp == "\n") {
        lines.emplace_back();
        w = 0;
        continue;
      }
      // The 0.01 absorbs float rounding when a line fits exactly. A character wider than the box
      // still goes on an empty line, else each one would leave a blank line before it.
      if (width > 0 && w + size > width + 0.01f && !lines.back().empty()) {
        lines.emplace_back();
        w = 0;
      }
      lines.back() += cp;
      w += size;
    }
    return lines;
  }
  float LineWidth(const std::string& line, float size) override {
    float n = 0;
    for (unsigned char c : line) n += (c & 0xC0) != 0x80;
    return n * size;
  }
};

struct Case {
  const char* name;
  const char* text;
  // A height of 0 sets no limit.
  float box_w, box_h;
  bool wrap;
  float min_size;     // 0: the default, 70 %
  float expect_size;  // from a font size of 20
  size_t expect_lines;
};

class FitCases : public ::testing::TestWithParam<Case> {};

TEST_P(FitCases, ShrinksOnlyWhatWouldNotFit) {
  const Case& c = GetParam();
  EmMeasurer m;
  Text t;
  t.text = c.text;
  t.font_size = 20;
  // Makes a line as high as the font size, so three lines fit a height of 54 at size 18.
  t.line_spacing = 1;
  t.wrap = c.wrap;
  t.min_font_size = c.min_size;
  FittedText f = FitText(m, t, c.box_w, c.box_h);
  EXPECT_FLOAT_EQ(f.font_size, c.expect_size);
  EXPECT_EQ(f.lines.size(), c.expect_lines);
}

// LoneLastCharacterShrinks: 8 * 19 = 152 is too wide for 150, 8 * 18 = 144 fits.
// StopsAtTheMinimum: at 14 only two characters fit a width of 40, so 15 need 8 lines, which are
// left to overflow the height.
INSTANTIATE_TEST_SUITE_P(
    Table, FitCases,
    ::testing::Values(
        // "キャッシュクリア" is 8 ems; a 7.5-em box would leave "ア" alone on a line.
        Case{"LoneLastCharacterShrinks", "キャッシュクリア", 150, 0, true, 0, 18, 1},
        Case{"LonePunctuatedCharacterShrinks", "あいうえおかきく。", 150, 0, true, 0, 16, 1},
        Case{"TwoOnTheLastLineStay", "あいうえおかきくけ", 140, 0, true, 0, 20, 2},
        Case{"AShortParagraphIsNotLone", "あいう\nえ", 200, 0, true, 0, 20, 2},
        Case{"OverflowingHeightShrinks", "あいうえ\nかきくけ\nさしすせ", 200, 54, true, 0, 18, 3},
        Case{"NoWrapTooWideShrinks", "あいうえおか", 110, 0, false, 0, 18, 1},
        Case{"StopsAtTheMinimum", "あいうえおかきくけこさしすせそ", 40, 30, true, 0, 14, 8},
        Case{"FixedSizeNeverShrinks", "キャッシュクリア", 150, 0, true, 20, 20, 2},
        Case{"FitsAsItIs", "はじめる", 200, 60, true, 0, 20, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Lark::test
