#include "tools/art/Canvas.h"

#include <algorithm>
#include <cmath>

namespace Lark::art {

namespace {
constexpr float kPi = 3.14159265358979f;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

uint8_t Clamp8(float v) {
  return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f);
}

float SegmentDistance(Pt p, Pt a, Pt b) {
  float dx = b.x - a.x, dy = b.y - a.y;
  float len2 = dx * dx + dy * dy;
  float t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0f, 1.0f) : 0;
  float ex = a.x + dx * t - p.x, ey = a.y + dy * t - p.y;
  return std::sqrt(ex * ex + ey * ey);
}

// 5 x 5 glyphs, one row a string, '#' set.
const char* Glyph(char ch) {
  switch (ch) {
    case 'A':
      return " ### #   #######   ##   #";
    case 'B':
      return "#### #   ##### #   ##### ";
    case 'C':
      return " #####    #    #     ####";
    case 'D':
      return "#### #   ##   ##   ##### ";
    case 'E':
      return "######    #### #    #####";
    case 'F':
      return "######    #### #    #    ";
    case 'G':
      return " #####    #  ###   # ### ";
    case 'H':
      return "#   ##   #######   ##   #";
    case 'I':
      return "#####  #    #    #  #####";
    case 'J':
      return "    #    #    ##   # ### ";
    case 'K':
      return "#   ##  # ###  #  # #   #";
    case 'L':
      return "#    #    #    #    #####";
    case 'M':
      return "#   ### ### # ##   ##   #";
    case 'N':
      return "#   ###  ## # ##  ###   #";
    case 'O':
      return " ### #   ##   ##   # ### ";
    case 'P':
      return "#### #   ##### #    #    ";
    case 'Q':
      return " ### #   ## # ##  #  ## #";
    case 'R':
      return "#### #   ##### #  # #   #";
    case 'S':
      return " #####     ###     ##### ";
    case 'T':
      return "#####  #    #    #    #  ";
    case 'U':
      return "#   ##   ##   ##   # ### ";
    case 'V':
      return "#   ##   # # #  # #   #  ";
    case 'W':
      return "#   ##   ## # ### ###   #";
    case 'X':
      return "#   # # #   #   # # #   #";
    case 'Y':
      return "#   # # #   #    #    #  ";
    case 'Z':
      return "#####   #   #   #   #####";
    case '0':
      return " ### #  ### # ###  # ### ";
    case '1':
      return "  #   ##    #    #  #####";
    case '2':
      return " ### #   #  ##  #   #####";
    case '3':
      return "####     # ###     ##### ";
    case '4':
      return "#  # #  # #####   #    # ";
    case '5':
      return "######    ####     ##### ";
    case '6':
      return " ### #    #### #   # ### ";
    case '7':
      return "#####    #   #   #    #  ";
    case '8':
      return " ### #   # ### #   # ### ";
    case '9':
      return " ### #   # ####    # ### ";
    case '!':
      return "  #    #    #         #  ";
    default:
      return nullptr;
  }
}
}  // namespace

Rgba Rgba::Hex(const std::string& hex, uint8_t a) {
  std::string h = hex.size() == 7 && hex[0] == '#' ? hex.substr(1) : hex;
  if (h.size() != 6) return {255, 0, 255, a};
  uint8_t v[3];
  for (int i = 0; i < 3; ++i) {
    int hi = HexDigit(h[i * 2]), lo = HexDigit(h[i * 2 + 1]);
    if (hi < 0 || lo < 0) return {255, 0, 255, a};
    v[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  return {v[0], v[1], v[2], a};
}

Rgba Rgba::Scaled(float f) const {
  if (f <= 1) return {Clamp8(r * f), Clamp8(g * f), Clamp8(b * f), a};
  float t = f - 1;  // towards white
  return {Clamp8(r + (255 - r) * t), Clamp8(g + (255 - g) * t), Clamp8(b + (255 - b) * t), a};
}

Rgba Rgba::Mix(Rgba o, float t) const {
  return {Clamp8(r + (o.r - r) * t), Clamp8(g + (o.g - g) * t), Clamp8(b + (o.b - b) * t),
          Clamp8(a + (o.a - a) * t)};
}

void Canvas::Blend(int x, int y, Rgba c, float coverage) {
  if (x < 0 || y < 0 || x >= img_.width || y >= img_.height) return;
  uint8_t* d = img_.At(x, y);
  float sa = c.a / 255.0f * coverage;
  if (sa <= 0) return;
  float da = d[3] / 255.0f;
  float oa = sa + da * (1 - sa);
  const uint8_t sc[3] = {c.r, c.g, c.b};
  for (int i = 0; i < 3; ++i) d[i] = Clamp8((sc[i] * sa + d[i] * da * (1 - sa)) / oa);
  d[3] = Clamp8(oa * 255);
}

template <typename Inside>
void Canvas::Fill(float x0, float y0, float x1, float y1, Rgba c, const Inside& inside) {
  int ix0 = std::max(0, static_cast<int>(std::floor(x0)));
  int iy0 = std::max(0, static_cast<int>(std::floor(y0)));
  int ix1 = std::min(img_.width, static_cast<int>(std::ceil(x1)));
  int iy1 = std::min(img_.height, static_cast<int>(std::ceil(y1)));
  for (int y = iy0; y < iy1; ++y) {
    for (int x = ix0; x < ix1; ++x) {
      // Corners and centre agree for all but edge pixels; only those take 16 samples.
      bool a = inside(x + 0.5f, y + 0.5f);
      if (inside(x + 0.02f, y + 0.02f) == a && inside(x + 0.98f, y + 0.02f) == a &&
          inside(x + 0.02f, y + 0.98f) == a && inside(x + 0.98f, y + 0.98f) == a) {
        if (a) Blend(x, y, c, 1.0f);
        continue;
      }
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
          if (inside(x + (sx + 0.5f) / 4, y + (sy + 0.5f) / 4)) ++hits;
      if (hits) Blend(x, y, c, hits / 16.0f);
    }
  }
}

void Canvas::FillBelow(const std::function<float(float)>& top, Rgba c) {
  for (int x = 0; x < img_.width; ++x) {
    float t = top(x + 0.5f);
    int first = std::max(0, static_cast<int>(std::floor(t)));
    if (first < img_.height) Blend(x, first, c, std::clamp(first + 1 - t, 0.0f, 1.0f));
    for (int y = first + 1; y < img_.height; ++y) Blend(x, y, c, 1.0f);
  }
}

void Canvas::Clear(Rgba c) {
  for (int y = 0; y < img_.height; ++y)
    for (int x = 0; x < img_.width; ++x) {
      uint8_t* d = img_.At(x, y);
      d[0] = c.r, d[1] = c.g, d[2] = c.b, d[3] = c.a;
    }
}

void Canvas::VerticalGradient(Rgba top, Rgba bottom) {
  for (int y = 0; y < img_.height; ++y) {
    Rgba c = top.Mix(bottom, img_.height > 1 ? y / float(img_.height - 1) : 0);
    for (int x = 0; x < img_.width; ++x) {
      uint8_t* d = img_.At(x, y);
      d[0] = c.r, d[1] = c.g, d[2] = c.b, d[3] = c.a;
    }
  }
}

void Canvas::HorizontalGradient(Rgba left, Rgba right) {
  for (int x = 0; x < img_.width; ++x) {
    Rgba c = left.Mix(right, img_.width > 1 ? x / float(img_.width - 1) : 0);
    for (int y = 0; y < img_.height; ++y) {
      uint8_t* d = img_.At(x, y);
      d[0] = c.r, d[1] = c.g, d[2] = c.b, d[3] = c.a;
    }
  }
}

void Canvas::Rect(float x, float y, float w, float h, Rgba c) {
  Fill(x, y, x + w, y + h, c,
       [&](float px, float py) { return px >= x && py >= y && px < x + w && py < y + h; });
}

void Canvas::RoundRect(float x, float y, float w, float h, float radius, Rgba c) {
  float r = std::min({radius, w / 2, h / 2});
  Fill(x, y, x + w, y + h, c, [&](float px, float py) {
    float cx = std::clamp(px, x + r, x + w - r), cy = std::clamp(py, y + r, y + h - r);
    float dx = px - cx, dy = py - cy;
    return px >= x && py >= y && px < x + w && py < y + h && dx * dx + dy * dy <= r * r;
  });
}

void Canvas::Ellipse(float cx, float cy, float rx, float ry, Rgba c) {
  if (rx <= 0 || ry <= 0) return;
  Fill(cx - rx, cy - ry, cx + rx, cy + ry, c, [&](float px, float py) {
    float dx = (px - cx) / rx, dy = (py - cy) / ry;
    return dx * dx + dy * dy <= 1;
  });
}

void Canvas::Ring(float cx, float cy, float r, float width, Rgba c) {
  float ro = r + width / 2, ri = r - width / 2;
  Fill(cx - ro, cy - ro, cx + ro, cy + ro, c, [&](float px, float py) {
    float d2 = (px - cx) * (px - cx) + (py - cy) * (py - cy);
    return d2 <= ro * ro && d2 >= ri * ri;
  });
}

void Canvas::Polygon(const std::vector<Pt>& pts, Rgba c) {
  if (pts.size() < 3) return;
  float x0 = pts[0].x, x1 = x0, y0 = pts[0].y, y1 = y0;
  for (const auto& p : pts) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  Fill(x0, y0, x1, y1, c, [&](float px, float py) {
    bool in = false;  // even-odd rule
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
      if ((pts[i].y > py) != (pts[j].y > py) &&
          px < (pts[j].x - pts[i].x) * (py - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x)
        in = !in;
    }
    return in;
  });
}

void Canvas::Line(Pt a, Pt b, float width, Rgba c) {
  float h = width / 2;
  Fill(std::min(a.x, b.x) - h, std::min(a.y, b.y) - h, std::max(a.x, b.x) + h,
       std::max(a.y, b.y) + h, c, [&](float px, float py) {
         return SegmentDistance({px, py}, a, b) <= h;
       });
}

void Canvas::Arc(float cx, float cy, float r, float from_deg, float to_deg, float width, Rgba c) {
  const int steps = 24;
  std::vector<Pt> pts;
  for (int i = 0; i <= steps; ++i) {
    float t = (from_deg + (to_deg - from_deg) * i / steps) * kPi / 180;
    pts.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
  }
  float h = width / 2;
  Fill(cx - r - h, cy - r - h, cx + r + h, cy + r + h, c, [&](float px, float py) {
    for (size_t i = 1; i < pts.size(); ++i)
      if (SegmentDistance({px, py}, pts[i - 1], pts[i]) <= h) return true;
    return false;
  });
}

void Canvas::Star(float cx, float cy, float outer, float inner, Rgba c) {
  std::vector<Pt> pts;
  for (int i = 0; i < 10; ++i) {
    float r = i % 2 ? inner : outer;
    float t = (-90 + i * 36) * kPi / 180;
    pts.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
  }
  Polygon(pts, c);
}

void Canvas::Heart(float cx, float cy, float s, Rgba c) {
  Circle(cx - s * 0.25f, cy - s * 0.1f, s * 0.28f, c);
  Circle(cx + s * 0.25f, cy - s * 0.1f, s * 0.28f, c);
  Polygon({{cx - s * 0.52f, cy - s * 0.02f}, {cx + s * 0.52f, cy - s * 0.02f}, {cx, cy + s * 0.5f}},
          c);
}

float Canvas::BlockTextWidth(const std::string& text, float cell) {
  return text.empty() ? 0 : (text.size() * 6 - 1) * cell;
}

void Canvas::BlockText(const std::string& text, float x, float y, float cell, Rgba c) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char* g = Glyph(text[i]);
    if (!g) continue;
    for (int row = 0; row < 5; ++row)
      for (int col = 0; col < 5; ++col)
        if (g[row * 5 + col] == '#')
          RoundRect(x + (i * 6 + col) * cell, y + row * cell, cell, cell, cell * 0.2f, c);
  }
}

void Canvas::Shade(float f) {
  for (size_t i = 0; i + 3 < img_.pixels.size(); i += 4)
    for (int k = 0; k < 3; ++k) img_.pixels[i + k] = Clamp8(img_.pixels[i + k] * f);
}

plat::Result<void> Canvas::Save(const std::string& file) const {
  return plat::skel::SavePng(img_, file);
}

}  // namespace Lark::art
