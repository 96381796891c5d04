// Where a text's lines break and at what size it is drawn. A text that would overflow its box,
// or whose paragraph would end in one lone character on a line of its own ("キャッシュクリ" +
// "ア"), is drawn smaller, down to its minimum size, until it fits.
#pragma once

#include <string>
#include <vector>

namespace plat::ui {

class Text;
class TextMeasurer;

struct FittedText {
  float font_size = 0;             // design units, before the node's scale
  std::vector<std::string> lines;  // of the text as shown: without its colour tags
};

// `box_w`, `box_h`: the text's box in design units (0: unbounded that way).
FittedText FitText(TextMeasurer& measurer, const Text& text, float box_w, float box_h);

}  // namespace plat::ui
