/*
 * Turns colour-tagged text into plain text plus byte ranges of colour, then cuts a shown line into
 * pieces of one colour. ParseRichText keeps a stack of open colours and emits a span whenever the
 * innermost one changes, so spans come out sorted and disjoint. RunsOfLine relies on that order,
 * and its offsets count bytes of the plain text, not of the tagged source.
 */
#include "platform/ui/RichText.h"

#include "platform/ui/Templates.h"

namespace plat::ui {

namespace {
constexpr std::string_view kOpen = "<color=";
constexpr std::string_view kClose = "</color>";
}  // namespace

RichText ParseRichText(std::string_view text) {
  RichText out;
  out.plain.reserve(text.size());
  struct Open {
    size_t begin;
    Color color;
  };
  std::vector<Open> open;
  // Closes what is open up to here, so spans never overlap: an inner colour cuts the outer one.
  auto cut = [&](size_t at) {
    if (open.empty() || open.back().begin >= at) return;
    out.spans.push_back({open.back().begin, at, open.back().color});
  };
  for (size_t i = 0; i < text.size();) {
    if (text[i] == '<') {
      if (text.substr(i, kOpen.size()) == kOpen) {
        size_t end = text.find('>', i);
        Color c;
        if (end != std::string_view::npos &&
            ParseColor(text.substr(i + kOpen.size(), end - i - kOpen.size()), c)) {
          cut(out.plain.size());
          open.push_back({out.plain.size(), c});
          i = end + 1;
          continue;
        }
      } else if (text.substr(i, kClose.size()) == kClose && !open.empty()) {
        cut(out.plain.size());
        open.pop_back();
        // The outer colour resumes here. In "abcd" with red around "bcd" and green around "c", the
        // spans are red 1..2, green 2..3, red 3..4.
        if (!open.empty()) open.back().begin = out.plain.size();
        i += kClose.size();
        continue;
      }
    }
    out.plain += text[i++];
  }
  // A colour left open runs to the end, as it would in the editor.
  while (!open.empty()) {
    cut(out.plain.size());
    open.pop_back();
    if (!open.empty()) open.back().begin = out.plain.size();  // what the inner one cut stays cut
  }
  return out;
}

std::string StripColorTags(std::string_view text) {
  if (text.find('<') == std::string_view::npos) return std::string(text);
  return ParseRichText(text).plain;
}

std::vector<ColoredRun> RunsOfLine(const RichText& rich, size_t at, std::string_view line) {
  std::vector<ColoredRun> runs;
  const size_t end = at + line.size();
  size_t pos = at;
  auto plain_run = [&](size_t to) {
    if (to > pos) runs.push_back({std::string(rich.plain.substr(pos, to - pos)), false, {}});
    pos = std::max(pos, to);
  };
  for (const auto& s : rich.spans) {
    // Skips spans that ended before this line. One that began on an earlier line and reaches into
    // this one is coloured from `pos`, since plain_run never moves backwards.
    if (s.end <= pos) continue;
    if (s.begin >= end) break;
    plain_run(std::min(s.begin, end));
    const size_t to = std::min(s.end, end);
    if (to > pos) runs.push_back({std::string(rich.plain.substr(pos, to - pos)), true, s.color});
    pos = to;
  }
  plain_run(end);
  return runs;
}

}  // namespace plat::ui
