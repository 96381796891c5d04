// Colour tags inside a Text: "<color=#rrggbb>…</color>" (or #rrggbbaa), which may nest. The
// tags are not shown; what lies between them is drawn in their colour. Anything else in angle
// brackets, and a tag that is not closed properly, is shown as written.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Geometry.h"

namespace plat::ui {

struct RichText {
  struct Span {
    size_t begin = 0, end = 0;  // bytes of `plain`
    Color color;
    bool operator==(const Span&) const = default;
  };
  std::string plain;        // the text without its tags
  std::vector<Span> spans;  // the coloured parts, in order, not overlapping
};

RichText ParseRichText(std::string_view text);
// The text as it is shown, for measuring and breaking lines.
std::string StripColorTags(std::string_view text);

// One piece of a shown line in one colour.
struct ColoredRun {
  std::string text;
  bool colored = false;  // false: the Text's own colour
  Color color;
};
// Splits the line that begins at byte `at` of `rich.plain` into runs of one colour.
std::vector<ColoredRun> RunsOfLine(const RichText& rich, size_t at, std::string_view line);

}  // namespace plat::ui
