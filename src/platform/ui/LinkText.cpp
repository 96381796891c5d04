/*
 * Makes words of a node's Text tappable. MakeLink wraps a word in colour markup inside the text
 * and remembers its key; a click then goes through LinkAt, which lays the text out again and works
 * from the point to a line, to a byte of the plain text, and to a link. Nothing of the layout is
 * cached, so each lookup follows the current text, size and alignment. The text has to be set
 * before MakeLink, which edits it in place.
 */
#include "platform/ui/LinkText.h"

#include <cmath>
#include <cstdio>

#include "platform/ui/Components.h"
#include "platform/ui/Node.h"
#include "platform/ui/RichText.h"
#include "platform/ui/TextFit.h"
#include "platform/ui/World.h"

namespace plat::ui {

namespace {
std::string Hex(Color c) {
  auto b = [](float v) {
    return static_cast<unsigned>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
  };
  char buf[10];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", b(c.r), b(c.g), b(c.b), b(c.a));
  return buf;
}

// Length in bytes of the UTF-8 sequence at `i`, read from its lead byte: 0xC3 >> 5 is 6, so 2
// bytes. A stray byte counts as 1 and a cut-off sequence ends with the string, so a caller always
// advances.
size_t CodePointLength(const std::string& s, size_t i) {
  const auto c = static_cast<unsigned char>(s[i]);
  size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
  return std::min(n, s.size() - i);
}
}  // namespace

Text* LinkText::TextOf() const {
  return GetNode().Get<Text>();
}

bool LinkText::MakeLink(const std::string& word, Color color, std::string key) {
  Text* t = TextOf();
  if (!t || word.empty()) return false;
  const size_t at = t->text.find(word);
  if (at == std::string::npos) return false;
  t->text.replace(at, word.size(), "<color=" + Hex(color) + ">" + word + "</color>");
  // Text turns this off in its constructor; without it the node would not receive the tap.
  t->raycast_target = true;
  links_.push_back({word, std::move(key)});
  return true;
}

std::optional<std::string> LinkText::LinkAt(Vec2 pos) const {
  Text* t = TextOf();
  World* w = GetNode().GetWorld();
  TextMeasurer* m = w ? w->Measurer() : nullptr;
  if (!t || !m || links_.empty()) return std::nullopt;
  const Rect r = GetNode().WorldRect();
  // A zero or negative scale falls back to 1, which keeps the divisions below defined.
  const float scale = GetNode().Placed().scale.y > 0 ? GetNode().Placed().scale.y : 1;
  const RichText rich = ParseRichText(t->text);
  // In design units of the node, broken and sized as the renderer draws it.
  const float box_w = r.w / scale, box_h = r.h / scale;
  const FittedText fitted = FitText(*m, *t, box_w, box_h);
  const auto& lines = fitted.lines;
  const float font = fitted.font_size;
  const float line_h = font * t->line_spacing;
  const float total = line_h * static_cast<float>(lines.size());
  // TextAlign lists three columns per row, so MiddleRight (5) gives column 2 and row 1.
  const int col = static_cast<int>(t->align) % 3, row = static_cast<int>(t->align) / 3;
  const float top = row == 0 ? 0 : row == 1 ? (box_h - total) / 2 : box_h - total;
  const Vec2 local{(pos.x - r.x) / scale, (pos.y - r.y) / scale};
  const float li = std::floor((local.y - top) / line_h);
  if (li < 0 || li >= static_cast<float>(lines.size())) return std::nullopt;
  // Finds where the tapped line starts in the plain text. Searching on from the end of the
  // previous line skips characters that belong to no line and keeps repeated lines apart.
  size_t at = 0;
  for (size_t i = 0; i < static_cast<size_t>(li); ++i)
    at = std::min(rich.plain.find(lines[i], at), rich.plain.size()) + lines[i].size();
  const std::string& line = lines[static_cast<size_t>(li)];
  at = std::min(rich.plain.find(line, at), rich.plain.size());
  const float lw = m->LineWidth(line, font);
  const float left = col == 0 ? 0 : col == 1 ? (box_w - lw) / 2 : box_w - lw;
  if (local.x < left || local.x >= left + lw) return std::nullopt;
  // The code point under the pointer.
  size_t hit = std::string::npos;
  for (size_t i = 0; i < line.size();) {
    const size_t next = i + CodePointLength(line, i);
    // Measures the whole prefix each time; the first one reaching past the pointer ends with the
    // tapped code point.
    if (left + m->LineWidth(line.substr(0, next), font) > local.x) {
      hit = at + i;
      break;
    }
    i = next;
  }
  if (hit == std::string::npos) return std::nullopt;
  // Offsets are bytes of the plain text, so the colour tags don't shift them. Where words overlap,
  // the link made first wins.
  for (const auto& l : links_) {
    for (size_t w = rich.plain.find(l.word); w != std::string::npos;
         w = rich.plain.find(l.word, w + 1)) {
      if (hit >= w && hit < w + l.word.size()) return l.key;
    }
  }
  return std::nullopt;
}

void LinkText::OnPointerClick(const PointerData& p) {
  if (auto key = LinkAt(p.position)) on_link.Invoke(*key);
}

}  // namespace plat::ui
