/*
 * Draws vector shapes, gradients, soft shadows and lettering into an RGBA pixel buffer on the CPU.
 * A path holds contours of straight segments; curves are flattened as they are added, so the
 * rasteriser sees polygons only. Filling turns a path into a coverage per pixel, asks the paint
 * for its colour at the pixel's centre and blends the two; a stroke is first rebuilt as a filled
 * shape. Shadows and text are drawn on layers of their own and then composited at an offset.
 * Colours are kept with straight alpha, so code that averages pixels has to weight them by alpha
 * first. Fonts are shared by the whole process behind one mutex.
 */
#include "tools/art/Canvas.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

#include "platform/os/SystemFont.h"

namespace Lark::art {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr int kSubRows = 8;  // samples down every pixel row; across, spans are exact

// Returns -1 for a character that is no hex digit, which Rgba::Hex takes as the sign to give up on
// the whole string.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Clamps before rounding, so the cast never sees a value outside 0 to 255.5: 127.5 becomes 128,
// 300 becomes 255, -4 becomes 0.
uint8_t Clamp8(float v) {
  return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f);
}

// The shoelace sum over each edge from j to i, with j starting at the last point so the closing
// edge counts too. With y down, (0,0) (1,0) (1,1) (0,1) gives +1, which is clockwise on screen.
float SignedArea(const std::vector<Pt>& c) {
  float a = 0;
  for (size_t i = 0, j = c.size() - 1; i < c.size(); j = i++)
    a += c[j].x * c[i].y - c[i].x * c[j].y;
  return a / 2;
}

// Every filled shape winds the same way (positive area, y down), so a union fills once.
void Orient(std::vector<Pt>& c) {
  // Reversing the points flips the sign of the area and leaves the outline as it was. Fewer than
  // three points enclose nothing and are left alone.
  if (c.size() >= 3 && SignedArea(c) < 0) std::reverse(c.begin(), c.end());
}

// One segment for about every three pixels of length, held between lo and hi: a length of 30 gives
// 10. The lower bound keeps tiny curves round, the upper one limits the edges of huge ones.
int Steps(float length, int lo, int hi) {
  return std::clamp(static_cast<int>(std::ceil(length / 3.0f)), lo, hi);
}

}  // namespace

// ---- colours and paints ---------------------------------------------------------------------

Rgba Rgba::Hex(const std::string& hex, uint8_t a) {
  // The leading # is optional. Anything that is not six hex digits after that comes back as
  // magenta with the asked alpha, so a mistyped colour shows in the picture and does not stop the
  // run.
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

// The channels are promoted to int before the subtraction, so o may be the darker colour. Alpha is
// mixed like the others, and t is not clamped here: Paint::At does that for gradients.
Rgba Rgba::Mix(Rgba o, float t) const {
  return {Clamp8(r + (o.r - r) * t), Clamp8(g + (o.g - g) * t), Clamp8(b + (o.b - b) * t),
          Clamp8(a + (o.a - a) * t)};
}

Paint Paint::Linear(Pt from, Rgba a, Pt to, Rgba b) {
  Paint p(a);
  p.kind_ = Kind::Linear;
  p.b_ = b;
  p.p_ = from;
  p.q_ = to;
  return p;
}

Paint Paint::Radial(Pt centre, float radius, Rgba inner, Rgba outer) {
  Paint p(inner);
  p.kind_ = Kind::Radial;
  p.b_ = outer;
  p.p_ = centre;
  // Keeps the division in At away from zero; a radius of 0 or less becomes a dot of the inner
  // colour with the outer one around it.
  p.radius_ = std::max(radius, 0.001f);
  return p;
}

Rgba Paint::At(float x, float y) const {
  switch (kind_) {
    case Kind::Solid:
      return a_;
    case Kind::Linear: {
      // Projects the point onto the line from p_ to q_. From (0,0) to (0,100), a point at y = 25
      // gives t = 0.25 whatever its x is. Beyond either end the end colour goes on, and two equal
      // ends give the first colour throughout.
      float dx = q_.x - p_.x, dy = q_.y - p_.y, len2 = dx * dx + dy * dy;
      float t = len2 > 0 ? ((x - p_.x) * dx + (y - p_.y) * dy) / len2 : 0;
      return a_.Mix(b_, std::clamp(t, 0.f, 1.f));
    }
    case Kind::Radial: {
      float t = std::hypot(x - p_.x, y - p_.y) / radius_;
      return a_.Mix(b_, std::clamp(t, 0.f, 1.f));
    }
  }
  return a_;
}

// ---- paths ----------------------------------------------------------------------------------

Path& Path::MoveTo(Pt p) {
  // contours_ and closed_ run in parallel, one flag per contour; whatever adds to one must add to
  // the other, as Stroke reads both by the same index.
  contours_.push_back({p});
  closed_.push_back(false);
  return *this;
}

Path& Path::LineTo(Pt p) {
  if (contours_.empty()) return MoveTo(p);
  contours_.back().push_back(p);
  return *this;
}

// The start point is already in the contour, so only t > 0 is added. On an empty path the control
// point serves as the start.
Path& Path::QuadTo(Pt c, Pt p) {
  if (contours_.empty()) MoveTo(c);
  // Copied, not referenced: the push_backs below may move the contour's storage.
  Pt s = contours_.back().back();
  // The legs of the control polygon are never shorter than the curve, so their sum gives enough
  // steps without measuring the curve itself.
  int n = Steps(std::hypot(c.x - s.x, c.y - s.y) + std::hypot(p.x - c.x, p.y - c.y), 4, 64);
  for (int i = 1; i <= n; ++i) {
    float t = static_cast<float>(i) / n, u = 1 - t;
    contours_.back().push_back(
        {u * u * s.x + 2 * u * t * c.x + t * t * p.x, u * u * s.y + 2 * u * t * c.y + t * t * p.y});
  }
  return *this;
}

// Works as QuadTo does, with the four cubic Bernstein weights a to d, which add up to 1 at each t.
Path& Path::CubicTo(Pt c1, Pt c2, Pt p) {
  if (contours_.empty()) MoveTo(c1);
  Pt s = contours_.back().back();
  float len = std::hypot(c1.x - s.x, c1.y - s.y) + std::hypot(c2.x - c1.x, c2.y - c1.y) +
              std::hypot(p.x - c2.x, p.y - c2.y);
  int n = Steps(len, 6, 96);
  for (int i = 1; i <= n; ++i) {
    float t = static_cast<float>(i) / n, u = 1 - t;
    float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    contours_.back().push_back(
        {a * s.x + b * c1.x + c * c2.x + d * p.x, a * s.y + b * c1.y + c * c2.y + d * p.y});
  }
  return *this;
}

// Angles start at the right and, as y points down, grow clockwise on screen: 90 is the bottom, -90
// the top. A to_deg below from_deg runs the other way.
Path& Path::ArcTo(Pt centre, float rx, float ry, float from_deg, float to_deg) {
  float sweep = (to_deg - from_deg) * kPi / 180;
  int n = Steps(std::fabs(sweep) * std::max(rx, ry), 4, 256);
  for (int i = 0; i <= n; ++i) {
    float t = (from_deg * kPi / 180) + sweep * i / n;
    Pt p{centre.x + rx * std::cos(t), centre.y + ry * std::sin(t)};
    // The first point opens a contour only when there is none or the last one is closed. Otherwise
    // a straight line joins it to the open contour, which is how RoundRect gets its sides from
    // four arcs.
    if (i == 0 && (contours_.empty() || closed_.back())) {
      MoveTo(p);
    } else {
      LineTo(p);
    }
  }
  return *this;
}

// Only sets the flag; the first point is not repeated. Stroke adds the closing segment itself, and
// Raster wraps round to the first point.
Path& Path::Close() {
  if (!closed_.empty()) closed_.back() = true;
  return *this;
}

Path& Path::Append(const Path& o) {
  contours_.insert(contours_.end(), o.contours_.begin(), o.contours_.end());
  closed_.insert(closed_.end(), o.closed_.begin(), o.closed_.end());
  return *this;
}

Path Path::Rect(float x, float y, float w, float h) {
  return Polygon({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
}

Path Path::RoundRect(float x, float y, float w, float h, float radius) {
  // The radius is held to half the shorter side, so a 100 × 20 box asked for 30 gets 10 and its
  // ends become half circles. A negative size brings it to 0 and falls through to Rect.
  float r = std::max(0.f, std::min({radius, w / 2, h / 2}));
  if (r <= 0.01f) return Rect(x, y, w, h);
  Path p;
  // Top right, bottom right, bottom left, top left: the order matters, since the lines between the
  // arcs become the sides.
  p.ArcTo({x + w - r, y + r}, r, r, -90, 0);
  p.ArcTo({x + w - r, y + h - r}, r, r, 0, 90);
  p.ArcTo({x + r, y + h - r}, r, r, 90, 180);
  p.ArcTo({x + r, y + r}, r, r, 180, 270);
  p.Close();
  Orient(p.contours_.back());
  return p;
}

Path Path::Ellipse(float cx, float cy, float rx, float ry) {
  Path p;
  if (rx <= 0 || ry <= 0) return p;
  // The larger radius overestimates the outline's length, which only makes it smoother. The loop
  // stops short of the full turn so the first point is not repeated.
  int n = Steps(2 * kPi * std::max(rx, ry), 16, 360);
  std::vector<Pt> pts;
  for (int i = 0; i < n; ++i) {
    float t = 2 * kPi * i / n;
    pts.push_back({cx + rx * std::cos(t), cy + ry * std::sin(t)});
  }
  return Polygon(pts);
}

Path Path::Polygon(const std::vector<Pt>& pts) {
  Path p;
  // Fewer than three points give an empty path, which draws nothing when filled. The shapes built
  // through here rely on that check and on the common winding it sets.
  if (pts.size() < 3) return p;
  p.contours_.push_back(pts);
  p.closed_.push_back(true);
  Orient(p.contours_.back());
  return p;
}

// The corners alternate between the two radii, starting with an outer tip straight up. Five points
// make ten corners 36 degrees apart.
Path Path::Star(float cx, float cy, float outer, float inner, int points) {
  std::vector<Pt> pts;
  for (int i = 0; i < points * 2; ++i) {
    float r = i % 2 ? inner : outer;
    float t = (-90 + i * 180.0f / points) * kPi / 180;
    pts.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
  }
  return Polygon(pts);
}

// Starts at the bottom tip, goes up the left lobe to the notch at cy - 0.2 s and comes down the
// right one with mirrored controls. The sides pass through cx ± 0.5 s, so s is roughly the width.
Path Path::Heart(float cx, float cy, float s) {
  Path p;
  p.MoveTo({cx, cy + s * 0.45f});
  p.CubicTo({cx - s * 0.1f, cy + s * 0.34f}, {cx - s * 0.55f, cy + s * 0.1f},
            {cx - s * 0.5f, cy - s * 0.15f});
  p.CubicTo({cx - s * 0.45f, cy - s * 0.45f}, {cx - s * 0.05f, cy - s * 0.48f},
            {cx, cy - s * 0.2f});
  p.CubicTo({cx + s * 0.05f, cy - s * 0.48f}, {cx + s * 0.45f, cy - s * 0.45f},
            {cx + s * 0.5f, cy - s * 0.15f});
  p.CubicTo({cx + s * 0.55f, cy + s * 0.1f}, {cx + s * 0.1f, cy + s * 0.34f}, {cx, cy + s * 0.45f});
  p.Close();
  Orient(p.contours_.back());
  return p;
}

// A closed Catmull-Rom spline through all the points, each span turned into a cubic Bézier. The
// tangent at a point follows its two neighbours, so the spans meet without a kink.
Path Path::Blob(const std::vector<Pt>& pts) {
  Path p;
  const size_t n = pts.size();
  if (n < 3) return p;
  p.MoveTo(pts[0]);
  for (size_t i = 0; i < n; ++i) {
    // The indices wrap round the ring; n is added before the 1 is taken off because size_t cannot
    // go below zero. With four points, i = 0 uses 3, 0, 1 and 2.
    Pt p0 = pts[(i + n - 1) % n], p1 = pts[i], p2 = pts[(i + 1) % n], p3 = pts[(i + 2) % n];
    p.CubicTo({p1.x + (p2.x - p0.x) / 6, p1.y + (p2.y - p0.y) / 6},
              {p2.x - (p3.x - p1.x) / 6, p2.y - (p3.y - p1.y) / 6}, p2);
  }
  p.Close();
  Orient(p.contours_.back());
  return p;
}

Path Path::Moved(float dx, float dy) const {
  Path p = *this;
  for (auto& c : p.contours_)
    for (auto& q : c) q = {q.x + dx, q.y + dy};
  return p;
}

// Scales about o. With one factor negative the shape is mirrored and its winding turns over, so
// the points are reversed; two negative factors amount to a half turn and need no reversal.
Path Path::Scaled(float sx, float sy, Pt o) const {
  Path p = *this;
  for (auto& c : p.contours_) {
    for (auto& q : c) q = {o.x + (q.x - o.x) * sx, o.y + (q.y - o.y) * sy};
    if (sx * sy < 0) std::reverse(c.begin(), c.end());  // a mirror keeps the winding
  }
  return p;
}

// Positive degrees turn clockwise on screen, as y points down: about the origin, 90 takes (1, 0)
// to (0, 1).
Path Path::Rotated(float deg, Pt o) const {
  Path p = *this;
  float c = std::cos(deg * kPi / 180), s = std::sin(deg * kPi / 180);
  for (auto& ct : p.contours_)
    for (auto& q : ct) {
      float x = q.x - o.x, y = q.y - o.y;
      q = {o.x + x * c - y * s, o.y + x * s + y * c};
    }
  return p;
}

// A path without points leaves the box inside out, x0 = 1e9 and x1 = -1e9. Shadow then finds a
// negative width and returns.
void Path::Bounds(float& x0, float& y0, float& x1, float& y1) const {
  x0 = y0 = 1e9f;
  x1 = y1 = -1e9f;
  for (const auto& c : contours_)
    for (const auto& q : c) {
      x0 = std::min(x0, q.x), y0 = std::min(y0, q.y);
      x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
    }
}

// ---- rasterising ----------------------------------------------------------------------------

void Canvas::Raster(const Path& path, const std::function<void(int, int, float)>& use) {
  struct Edge {
    float x0, y0, x1, y1;
    int dir;
  };
  std::vector<Edge> edges;
  for (const auto& c : path.contours_) {
    if (c.size() < 2) continue;
    for (size_t i = 0; i < c.size(); ++i) {
      Pt a = c[i], b = c[(i + 1) % c.size()];
      // Horizontal edges cross no sample line and would divide by zero below. The others are
      // stored top to bottom, with the original direction kept in dir for the winding count.
      if (a.y == b.y) continue;
      if (a.y < b.y)
        edges.push_back({a.x, a.y, b.x, b.y, 1});
      else
        edges.push_back({b.x, b.y, a.x, a.y, -1});
    }
  }
  if (edges.empty()) return;
  float bx0, by0, bx1, by1;
  path.Bounds(bx0, by0, bx1, by1);
  const int W = img_.width, H = img_.height;
  const int ry0 = std::max(0, static_cast<int>(std::floor(by0)));
  const int ry1 = std::min(H - 1, static_cast<int>(std::ceil(by1)));
  if (ry0 > ry1 || bx1 < 0 || bx0 > W) return;
  // Sorted by top so that `next` only moves forwards. The active list points into this vector, so
  // it must not change from here on.
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
  std::vector<float> cover(static_cast<size_t>(W) + 2), diff(static_cast<size_t>(W) + 2);
  std::vector<const Edge*> active;
  std::vector<std::pair<float, int>> xs;
  size_t next = 0;
  const float w = 1.0f / kSubRows;
  for (int y = ry0; y <= ry1; ++y) {
    // Edges come in by their top and leave once they end above this row.
    while (next < edges.size() && edges[next].y0 < y + 1) active.push_back(&edges[next++]);
    std::erase_if(active, [y](const Edge* e) { return e->y1 <= y; });
    if (active.empty()) continue;
    const auto& row_edges = active;
    int lo = W, hi = -1;
    for (int k = 0; k < kSubRows; ++k) {
      // Sample lines lie at the middle of each eighth of the row: y + 0.0625, y + 0.1875 and so
      // on.
      const float sy = y + (k + 0.5f) * w;
      xs.clear();
      for (const Edge* e : row_edges) {
        // The top end belongs to the edge and the bottom end does not, so a corner shared by two
        // edges on one side of a shape is counted once and the winding comes back to 0.
        if (sy < e->y0 || sy >= e->y1) continue;
        float t = (sy - e->y0) / (e->y1 - e->y0);
        xs.emplace_back(e->x0 + (e->x1 - e->x0) * t, e->dir);
      }
      if (xs.size() < 2) continue;
      std::sort(xs.begin(), xs.end());
      int winding = 0;
      for (size_t i = 0; i + 1 < xs.size(); ++i) {
        winding += xs[i].second;
        if (winding == 0) continue;
        // Clamping to the canvas keeps the part of a span that is visible; a span wholly to one
        // side shrinks to nothing and is skipped.
        float xa = std::clamp(xs[i].first, 0.f, static_cast<float>(W));
        float xb = std::clamp(xs[i + 1].first, 0.f, static_cast<float>(W));
        if (xb <= xa) continue;
        int ia = static_cast<int>(xa), ib = static_cast<int>(xb);
        lo = std::min(lo, ia);
        hi = std::max(hi, std::min(ib, W - 1));
        if (ia == ib) {
          cover[ia] += (xb - xa) * w;
        } else {
          // Only the end pixels of a span are written as partial cover; the full ones between are
          // marked by a step up and a step down in diff. A span from 2.25 to 5.5 adds 0.75 w to
          // pixel 2 and 0.5 w to pixel 5, and the running sum gives pixels 3 and 4 a whole w. Long
          // spans therefore cost no more than short ones.
          cover[ia] += (ia + 1 - xa) * w;
          diff[ia + 1] += w;
          diff[ib] -= w;
          if (ib < W) cover[ib] += (xb - ib) * w;
        }
      }
    }
    if (hi < lo) continue;
    float run = 0;
    for (int x = lo; x <= hi; ++x) {
      run += diff[x];
      float c = std::min(1.f, cover[x] + run);
      // Both arrays are wiped as they are read, since the next row expects zeros.
      cover[x] = diff[x] = 0;
      if (c > 0.002f) use(x, y, c);
    }
    // A span that reaches the right edge leaves its step down in diff[W], one past the last x the
    // loop wipes.
    cover[hi + 1] = diff[hi + 1] = 0;
  }
}

// Source-over with straight alpha: the colours are weighted by their alphas and divided by the
// resulting one. White at coverage 0.5 over opaque black gives 128 and stays opaque. Pixels off
// the canvas are dropped here, so callers may pass negative positions.
void Canvas::Blend(int x, int y, Rgba c, float coverage) {
  if (x < 0 || y < 0 || x >= img_.width || y >= img_.height) return;
  uint8_t* d = img_.At(x, y);
  float sa = c.a / 255.0f * coverage;
  // Past this check oa is above zero, which the division below needs.
  if (sa <= 0) return;
  float da = d[3] / 255.0f;
  float oa = sa + da * (1 - sa);
  const uint8_t sc[3] = {c.r, c.g, c.b};
  for (int i = 0; i < 3; ++i) d[i] = Clamp8((sc[i] * sa + d[i] * da * (1 - sa)) / oa);
  d[3] = Clamp8(oa * 255);
}

void Canvas::Fill(const Path& path, const Paint& paint) {
  Path closed = path;
  for (auto&& c : closed.closed_) c = true;
  Raster(closed, [&](int x, int y, float c) { Blend(x, y, paint.At(x + 0.5f, y + 0.5f), c); });
}

// Collects discs and bands into one path and fills it once. Since each piece has the same winding,
// a translucent paint does not darken where they overlap.
void Canvas::Stroke(const Path& path, float width, const Paint& paint) {
  const float h = width / 2;
  Path shape;
  for (size_t ci = 0; ci < path.contours_.size(); ++ci) {
    std::vector<Pt> pts = path.contours_[ci];
    if (pts.empty()) continue;
    // Repeats the first point so the closing segment gets a band as well.
    if (path.closed_[ci] && pts.size() > 2) pts.push_back(pts.front());
    // Round joins and ends: a disc at every point, a band along every segment.
    const int disc = Steps(2 * kPi * h, 10, 48);
    for (size_t i = 0; i < pts.size(); ++i) {
      // On contours of more than 24 points each second inner point goes without a disc, to save
      // edges; neighbouring bands there turn so little that the gap hardly shows. The two end
      // points keep theirs.
      if (i > 0 && i + 1 < pts.size() && pts.size() > 24 && i % 2) continue;  // dense curves
      std::vector<Pt> d;
      for (int k = 0; k < disc; ++k) {
        float t = 2 * kPi * k / disc;
        d.push_back({pts[i].x + h * std::cos(t), pts[i].y + h * std::sin(t)});
      }
      shape.Append(Path::Polygon(d));
    }
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
      Pt a = pts[i], b = pts[i + 1];
      float dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
      if (len < 1e-4f) continue;
      // The segment's normal, scaled to half the width. From (0,0) to (10,0) at width 4 it is (0,
      // 2), so the band runs from y = -2 to 2. Segments of almost no length are skipped above, as
      // they have no direction.
      float nx = -dy / len * h, ny = dx / len * h;
      shape.Append(Path::Polygon({{a.x + nx, a.y + ny},
                                  {b.x + nx, b.y + ny},
                                  {b.x - nx, b.y - ny},
                                  {a.x - nx, a.y - ny}}));
    }
  }
  Fill(shape, paint);
}

// Blends over what is there, so a translucent paint tints the picture; Clear and the two gradients
// below replace the pixels, alpha included.
void Canvas::Wash(const Paint& paint) {
  for (int y = 0; y < img_.height; ++y)
    for (int x = 0; x < img_.width; ++x) Blend(x, y, paint.At(x + 0.5f, y + 0.5f), 1);
}

void Canvas::FillBelow(const std::function<float(float)>& top, const Paint& p) {
  Path shape;
  std::vector<Pt> pts;
  const float W = static_cast<float>(img_.width);
  // The curve is sampled at every second pixel, so detail finer than that is lost. The right edge
  // is added separately because an odd width would miss it, and the bottom lies a pixel below the
  // canvas so the last row is fully covered.
  for (float x = 0; x <= W; x += 2) pts.push_back({x, top(x)});
  pts.push_back({W, top(W)});
  pts.push_back({W, static_cast<float>(img_.height) + 1});
  pts.push_back({0, static_cast<float>(img_.height) + 1});
  Fill(Path::Polygon(pts), p);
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
    // Dividing by height - 1 makes the last row exactly the bottom colour; a canvas one row high
    // takes the top one.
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

// ---- layers ---------------------------------------------------------------------------------

void Canvas::Blur(float radius) {
  const int W = img_.width, H = img_.height;
  const int r = std::max(1, static_cast<int>(std::lround(radius / 2.2f)));
  // Premultiplied, so transparent pixels do not darken the edge.
  std::vector<float> px(static_cast<size_t>(W) * H * 4), tmp(px.size());
  for (size_t i = 0; i < static_cast<size_t>(W) * H; ++i) {
    float a = img_.pixels[i * 4 + 3] / 255.f;
    for (int k = 0; k < 3; ++k) px[i * 4 + k] = img_.pixels[i * 4 + k] * a;
    px[i * 4 + 3] = a * 255.f;
  }
  auto pass = [&](std::vector<float>& src, std::vector<float>& dst, bool horizontal) {
    const int n = horizontal ? W : H, lines = horizontal ? H : W;
    const float inv = 1.0f / (2 * r + 1);
    for (int l = 0; l < lines; ++l) {
      auto at = [&](int i) -> size_t {
        // Past the ends the edge pixel is repeated, so an opaque picture does not fade at its
        // border.
        i = std::clamp(i, 0, n - 1);
        return (horizontal ? static_cast<size_t>(l) * W + i : static_cast<size_t>(i) * W + l) * 4;
      };
      float sum[4] = {0, 0, 0, 0};
      for (int i = -r; i <= r; ++i)
        for (int k = 0; k < 4; ++k) sum[k] += src[at(i) + k];
      for (int i = 0; i < n; ++i) {
        for (int k = 0; k < 4; ++k) dst[at(i) + k] = sum[k] * inv;
        // Slides the window on by one: the pixel entering on the right is added and the one
        // leaving on the left taken off, so the cost per pixel does not grow with r.
        for (int k = 0; k < 4; ++k) sum[k] += src[at(i + r + 1) + k] - src[at(i - r) + k];
      }
    }
  };
  for (int i = 0; i < 3; ++i) {
    pass(px, tmp, true);
    pass(tmp, px, false);
  }
  for (size_t i = 0; i < static_cast<size_t>(W) * H; ++i) {
    float a = px[i * 4 + 3];
    img_.pixels[i * 4 + 3] = Clamp8(a);
    // Undoes the premultiplying; where next to no alpha is left the division would only blow up
    // rounding noise, so the colour is set to 0.
    for (int k = 0; k < 3; ++k)
      img_.pixels[i * 4 + k] = a > 0.01f ? Clamp8(px[i * 4 + k] / (a / 255.f)) : 0;
  }
}

void Canvas::ClipTo(const Path& path) {
  // Pixels the path does not touch keep 0 and become transparent, so an empty path erases the
  // whole canvas. Only alpha changes, and a partly covered edge stays smooth.
  std::vector<float> keep(img_.pixels.size() / 4, 0.f);
  Path closed = path;
  for (auto&& c : closed.closed_) c = true;
  Raster(closed, [&](int x, int y, float c) { keep[static_cast<size_t>(y) * img_.width + x] = c; });
  for (size_t i = 0; i < keep.size(); ++i)
    img_.pixels[i * 4 + 3] = Clamp8(img_.pixels[i * 4 + 3] * keep[i]);
}

// Averages blocks of 2 × 2 weighted by alpha, so transparent pixels do not tint the rest: one
// opaque red among three clear ones gives red at alpha 64. An odd last row or column is dropped,
// and the clamps serve canvases one pixel wide or high.
Canvas Canvas::Halved() const {
  Canvas out(std::max(1, img_.width / 2), std::max(1, img_.height / 2));
  for (int y = 0; y < out.Height(); ++y)
    for (int x = 0; x < out.Width(); ++x) {
      float sum[4] = {0, 0, 0, 0};
      for (int k = 0; k < 4; ++k) {
        const uint8_t* s = img_.At(std::min(img_.width - 1, x * 2 + k % 2),
                                   std::min(img_.height - 1, y * 2 + k / 2));
        float a = s[3] / 255.f;
        for (int i = 0; i < 3; ++i) sum[i] += s[i] * a;
        sum[3] += a;
      }
      uint8_t* d = out.img_.At(x, y);
      for (int i = 0; i < 3; ++i) d[i] = sum[3] > 0 ? Clamp8(sum[i] / sum[3]) : 0;
      d[3] = Clamp8(sum[3] / 4 * 255);
    }
  return out;
}

void Canvas::Composite(const Canvas& src, int ox, int oy, float opacity) {
  for (int y = 0; y < src.Height(); ++y) {
    for (int x = 0; x < src.Width(); ++x) {
      const uint8_t* s = src.img_.At(x, y);
      if (s[3] == 0) continue;
      Blend(ox + x, oy + y, {s[0], s[1], s[2], s[3]}, opacity);
    }
  }
}

void Canvas::Shadow(const Path& path, float dx, float dy, float blur, Rgba color) {
  float x0, y0, x1, y1;
  path.Bounds(x0, y0, x1, y1);
  // Room for the blur to spread. At blur 10 the three passes reach 15 pixels and the margin is 18;
  // if Blur's divisor changes, this factor and the one in Text must follow.
  const int m = static_cast<int>(std::ceil(blur * 1.6f)) + 2;
  const int lx = static_cast<int>(std::floor(x0)) - m, ly = static_cast<int>(std::floor(y0)) - m;
  const int w = static_cast<int>(std::ceil(x1)) + m - lx,
            h = static_cast<int>(std::ceil(y1)) + m - ly;
  // An empty path ends here, and a shape too large for a layer gets no shadow.
  if (w <= 0 || h <= 0 || w > 8192 || h > 8192) return;
  Canvas layer(w, h);
  layer.Fill(path.Moved(static_cast<float>(-lx), static_cast<float>(-ly)), color);
  if (blur > 0.5f) layer.Blur(blur);
  // The offset is rounded to whole pixels, as layers are composited without resampling.
  Composite(layer, lx + static_cast<int>(std::lround(dx)), ly + static_cast<int>(std::lround(dy)));
}

void Canvas::Glow(float cx, float cy, float radius, Rgba color) {
  const int x0 = std::max(0, static_cast<int>(cx - radius)),
            x1 = std::min(img_.width - 1, static_cast<int>(cx + radius));
  const int y0 = std::max(0, static_cast<int>(cy - radius)),
            y1 = std::min(img_.height - 1, static_cast<int>(cy + radius));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      float t = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / radius;
      if (t >= 1) continue;
      // Squared, so the light drops quickly and meets the rim without a visible edge: halfway out
      // it is at a quarter.
      float f = (1 - t) * (1 - t);
      Blend(x, y, color, f);
    }
}

// Multiplies the colours and leaves alpha alone. Above 1 each channel clips by itself at 255,
// unlike Rgba::Scaled, which heads for white.
void Canvas::Shade(float f) {
  for (size_t i = 0; i + 3 < img_.pixels.size(); i += 4)
    for (int k = 0; k < 3; ++k) img_.pixels[i + k] = Clamp8(img_.pixels[i + k] * f);
}

void Canvas::Grain(float amount, uint32_t seed) {
  // The noise depends only on the seed and the pixel's place in the buffer, so the same call gives
  // the same picture on each run. Unsigned overflow wraps by definition.
  uint32_t s = seed * 2654435761u + 1;
  for (size_t i = 0; i + 3 < img_.pixels.size(); i += 4) {
    s = s * 1664525u + 1013904223u;
    // Takes the middle bits, since the low ones of such a generator repeat after short periods. n
    // lies between -0.5 and 0.5 and is shared by the three channels, so grain changes brightness:
    // an amount of 0.04 moves them by about 5 at most.
    float n = ((s >> 8) & 0xFFFF) / 65535.f - 0.5f;
    for (int k = 0; k < 3; ++k) img_.pixels[i + k] = Clamp8(img_.pixels[i + k] + n * amount * 255);
  }
}

// ---- lettering ------------------------------------------------------------------------------

namespace {
// Fonts stay open for the whole run of the generator; closed when it ends.
struct Fonts {
  // Outline and style are settings of the open font itself, so each mix of size, weight and
  // outline has a handle of its own.
  std::map<std::tuple<int, bool, int>, TTF_Font*> open;
  std::string regular, bold;
  long regular_index = 0, bold_index = 0;
  bool looked = false;
  std::string problem;
  ~Fonts() {
    // The fonts must be closed before TTF_Quit, which shuts down the library they belong to.
    for (auto& [k, f] : open) TTF_CloseFont(f);
    if (TTF_WasInit()) TTF_Quit();
  }
  TTF_Font* Get(int size, bool want_bold, int outline) {
    if (!looked) {
      // Set before trying, so the search runs once. After a failure `regular` stays empty and
      // later calls return null with the first `problem` still in place.
      looked = true;
      if (!TTF_WasInit() && TTF_Init() != 0) {
        problem = std::string("TTF_Init: ") + TTF_GetError();
        return nullptr;
      }
      auto r = plat::os::FindFont("Noto Sans CJK JP");
      auto b = plat::os::FindFont("Noto Sans CJK JP:bold");
      if (!r) {
        problem = r.error();
        return nullptr;
      }
      regular = r->path, regular_index = r->index;
      // A missing bold face is no error: the regular file stands in, and the library thickens it
      // by style further down.
      bold = b ? b->path : regular, bold_index = b ? b->index : regular_index;
    }
    if (regular.empty()) return nullptr;
    auto key = std::make_tuple(size, want_bold, outline);
    if (auto it = open.find(key); it != open.end()) return it->second;
    TTF_Font* f = TTF_OpenFontIndex((want_bold ? bold : regular).c_str(), size,
                                    want_bold ? bold_index : regular_index);
    if (!f) {
      problem = std::string("cannot open the font: ") + TTF_GetError();
      return nullptr;
    }
    if (want_bold && bold == regular) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    if (outline > 0) TTF_SetFontOutline(f, outline);
    open[key] = f;
    return f;
  }
};
// Made at first use; callers hold FontLock for as long as they use the fonts or read `problem`.
Fonts& TheFonts() {
  static Fonts fonts;
  return fonts;
}
// The font library is not safe from several threads: pictures drawn side by side take turns.
std::mutex& FontLock() {
  // Not recursive: code that holds it must not call Letters or MeasureText. TextCentred calls its
  // two steps one after the other, each taking the lock anew.
  static std::mutex m;
  return m;
}

// The coverage of the rendered letters as a canvas of white.
plat::Result<Canvas> Letters(const std::string& text, int size, bool bold, int outline) {
  std::lock_guard lock(FontLock());
  TTF_Font* f = TheFonts().Get(size, bold, outline);
  if (!f) return plat::Fail(TheFonts().problem);
  SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!s) return plat::Fail(std::string("cannot render '") + text + "': " + TTF_GetError());
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(s);
  if (!rgba) return plat::Fail("cannot convert the letters");
  Canvas c(rgba->w, rgba->h);
  for (int y = 0; y < rgba->h; ++y) {
    // Rows are stepped by pitch, as a surface may pad them beyond four bytes a pixel.
    const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x) {
      uint8_t* d = c.Image().At(x, y);
      d[0] = d[1] = d[2] = 255;
      d[3] = row[x * 4 + 3];
    }
  }
  SDL_FreeSurface(rgba);
  return c;
}

// Paints the letters' coverage with `paint` (in the target's coordinates, offset by ox, oy).
Canvas Colour(const Canvas& mask, const Paint& paint, int ox, int oy) {
  Canvas out(mask.Width(), mask.Height());
  for (int y = 0; y < mask.Height(); ++y)
    for (int x = 0; x < mask.Width(); ++x) {
      uint8_t a = mask.Image().At(x, y)[3];
      if (!a) continue;
      // Sampled at the place the letter will have on the target, so a gradient is laid out in the
      // picture's coordinates and not afresh for each text.
      Rgba c = paint.At(ox + x + 0.5f, oy + y + 0.5f);
      uint8_t* d = out.Image().At(x, y);
      d[0] = c.r, d[1] = c.g, d[2] = c.b;
      // The letter's coverage times the paint's own alpha: 128 and 128 give 64.
      d[3] = static_cast<uint8_t>(a * c.a / 255);
    }
  return out;
}
}  // namespace

plat::Result<std::pair<int, int>> Canvas::MeasureText(const std::string& text,
                                                      const TextStyle& st) {
  std::lock_guard lock(FontLock());
  // Rounds the size as Text does, so both use the same font. The outline is left out of the
  // measure.
  TTF_Font* f = TheFonts().Get(static_cast<int>(std::lround(st.size)), st.bold, 0);
  if (!f) return plat::Fail(TheFonts().problem);
  int w = 0, h = 0;
  if (TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return plat::Fail(TTF_GetError());
  return std::make_pair(w, h);
}

// (x, y) is the top left corner of the letters without their outline. Shadow, outline and body are
// laid down in that order, each covering the one before; the body is rendered first, so if that
// fails the canvas is still untouched.
plat::Result<void> Canvas::Text(const std::string& text, float x, float y, const TextStyle& st) {
  const int size = static_cast<int>(std::lround(st.size));
  auto body = Letters(text, size, st.bold, 0);
  if (!body) return plat::Fail(body.error());
  const int ix = static_cast<int>(std::lround(x)), iy = static_cast<int>(std::lround(y));
  const int outline = static_cast<int>(std::lround(st.outline));
  if (st.shadow_color.a > 0) {
    // The shadow is cast by the outlined letters when there is an outline, even one whose own
    // colour is fully transparent.
    auto m = outline > 0 ? Letters(text, size, st.bold, outline) : body;
    if (!m) return plat::Fail(m.error());
    const int pad = static_cast<int>(std::ceil(st.shadow_blur * 1.6f)) + 2;
    Canvas layer(m->Width() + pad * 2, m->Height() + pad * 2);
    layer.Composite(Colour(*m, st.shadow_color, 0, 0), pad, pad);
    if (st.shadow_blur > 0.5f) layer.Blur(st.shadow_blur);
    // The outlined letters start `outline` pixels further up and left, and the layer adds `pad`
    // around them. With x = 100, an outline of 3 and a blur of 5, pad is 10 and the layer lands at
    // 87 plus the shadow's offset.
    Composite(layer, ix - outline - pad + static_cast<int>(std::lround(st.shadow_dx)),
              iy - outline - pad + static_cast<int>(std::lround(st.shadow_dy)));
  }
  if (outline > 0 && st.outline_color.a > 0) {
    auto m = Letters(text, size, st.bold, outline);
    if (!m) return plat::Fail(m.error());
    Composite(Colour(*m, st.outline_color, 0, 0), ix - outline, iy - outline);
  }
  Composite(Colour(*body, st.paint, ix, iy), ix, iy);
  return {};
}

plat::Result<void> Canvas::TextCentred(const std::string& text, float cx, float cy,
                                       const TextStyle& st) {
  auto size = MeasureText(text, st);
  if (!size) return plat::Fail(size.error());
  // Centres the line's box, which has the font's full height, so capitals alone may look slightly
  // off the middle. An outline grows evenly on all sides and does not shift it.
  return Text(text, cx - size->first / 2.0f, cy - size->second / 2.0f, st);
}

plat::Result<void> Canvas::Save(const std::string& file) const {
  return plat::skel::SavePng(img_, file);
}

}  // namespace Lark::art
