#include "platform/ui/TextFit.h"

#include "platform/ui/RichText.h"

#include <cmath>

#include "platform/ui/Components.h"
#include "platform/ui/World.h"

namespace plat::ui {

namespace {
// Marks that may trail a word without making its line look full ("。", "」", "…").
bool Trailing(char32_t c) {
  static const std::u32string marks = U"、。，．・：；？！」』）】〕〉》”’!),.?:;…ー";
  return marks.find(c) != std::u32string::npos;
}

char32_t Decode(const std::string& s, size_t& i) {
  auto c = static_cast<unsigned char>(s[i++]);
  int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
  if (extra < 0) return U'?';
  char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
  for (int k = 0; k < extra && i < s.size(); ++k) cp = (cp << 6) | (s[i++] & 0x3F);
  return cp;
}

// A wrapped line holding one character and perhaps its punctuation.
bool Lone(const std::string& line) {
  int letters = 0;
  for (size_t i = 0; i < line.size();) {
    char32_t c = Decode(line, i);
    if (c != U' ' && !Trailing(c)) ++letters;
  }
  return letters <= 1;
}

// Breaks paragraph by paragraph, so a lone character is told from a short paragraph.
bool Break(TextMeasurer& m, const std::string& text, float size, float width,
           std::vector<std::string>& out) {
  out.clear();
  bool lone = false;
  size_t start = 0;
  while (true) {
    size_t end = text.find('\n', start);
    std::string para = text.substr(start, end == std::string::npos ? end : end - start);
    auto lines = m.BreakLines(para, size, width);
    if (lines.empty()) lines.push_back("");
    if (lines.size() > 1 && Lone(lines.back())) lone = true;
    out.insert(out.end(), lines.begin(), lines.end());
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lone;
}
}  // namespace

FittedText FitText(TextMeasurer& m, const Text& t, float box_w, float box_h) {
  FittedText f;
  f.font_size = t.font_size;
  const float width = t.wrap ? box_w : 0;
  // Colour tags are not shown, so they take no room.
  const std::string plain = StripColorTags(t.text);
  const float smallest =
      t.min_font_size > 0 ? std::min(t.min_font_size, t.font_size) : t.font_size * 0.7f;
  for (float size = t.font_size;; size = std::max(smallest, size - std::max(1.f, size * 0.05f))) {
    f.font_size = size;
    bool lone = Break(m, plain, size, width, f.lines);
    float height = static_cast<float>(f.lines.size()) * size * t.line_spacing;
    bool too_tall = box_h > 0 && height > box_h + 0.5f;
    bool too_wide = false;
    if (!t.wrap && box_w > 0) {
      for (const auto& l : f.lines) too_wide |= m.LineWidth(l, size) > box_w + 0.5f;
    }
    if ((!lone && !too_tall && !too_wide) || size <= smallest) break;
  }
  return f;
}

}  // namespace plat::ui
