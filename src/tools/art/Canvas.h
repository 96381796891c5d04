// Software drawing for the generated art: paths filled by a scanline rasteriser that samples
// every pixel row eight times and measures every span exactly across (smooth, anti-aliased
// edges at any angle), paints that are one colour or a gradient, soft shadows and glows made by
// blurring a layer, and lettering in the system's Japanese font. Straight alpha, "over".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Result.h"
#include "platform/skeleton/RgbaImage.h"

namespace Lark::art {

struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  // "#rrggbb" with a given alpha; an invalid text gives magenta, easy to spot.
  static Rgba Hex(const std::string& hex, uint8_t a = 255);
  Rgba Scaled(float f) const;       // darker (< 1) or lighter (> 1)
  Rgba Mix(Rgba o, float t) const;  // towards o by t
  Rgba WithAlpha(uint8_t alpha) const { return {r, g, b, alpha}; }
};

struct Pt {
  float x = 0, y = 0;
};

// What fills a shape: one colour, a gradient along a line, or one around a centre.
class Paint {
 public:
  Paint(Rgba c) : a_(c), b_(c) {}  // NOLINT: a colour is a paint
  static Paint Linear(Pt from, Rgba a, Pt to, Rgba b);
  static Paint Radial(Pt centre, float radius, Rgba inner, Rgba outer);
  Rgba At(float x, float y) const;

 private:
  enum class Kind { Solid, Linear, Radial } kind_ = Kind::Solid;
  Rgba a_, b_;
  Pt p_, q_;
  float radius_ = 1;
};

// Closed outlines (or open lines, for strokes) made of straight segments; curves are flattened
// as they are added. Shapes are wound the same way, so overlapping ones fill as one.
class Path {
 public:
  Path& MoveTo(Pt p);
  Path& LineTo(Pt p);
  Path& QuadTo(Pt control, Pt p);
  Path& CubicTo(Pt c1, Pt c2, Pt p);
  Path& Close();
  Path& Append(const Path& other);
  // Degrees, 0 = right, 90 = down; from the current point when there is one.
  Path& ArcTo(Pt centre, float radius_x, float radius_y, float from_deg, float to_deg);

  static Path Rect(float x, float y, float w, float h);
  static Path RoundRect(float x, float y, float w, float h, float radius);
  static Path Ellipse(float cx, float cy, float rx, float ry);
  static Path Polygon(const std::vector<Pt>& pts);
  static Path Star(float cx, float cy, float outer, float inner, int points = 5);
  static Path Heart(float cx, float cy, float size);
  // A smooth closed curve through the points (Catmull-Rom).
  static Path Blob(const std::vector<Pt>& pts);

  Path Moved(float dx, float dy) const;
  Path Scaled(float sx, float sy, Pt about) const;
  Path Rotated(float degrees, Pt about) const;
  const std::vector<std::vector<Pt>>& Contours() const { return contours_; }
  bool Empty() const { return contours_.empty(); }
  // The box around every point: x0, y0, x1, y1.
  void Bounds(float& x0, float& y0, float& x1, float& y1) const;

 private:
  std::vector<std::vector<Pt>> contours_;
  std::vector<bool> closed_;
  friend class Canvas;
};

class Canvas {
 public:
  Canvas(int w, int h) : img_(w, h) {}
  int Width() const { return img_.width; }
  int Height() const { return img_.height; }
  plat::skel::RgbaImage& Image() { return img_; }
  const plat::skel::RgbaImage& Image() const { return img_; }

  void Fill(const Path& path, const Paint& paint);
  // A line of `width` along the path, round at its joins and ends.
  void Stroke(const Path& path, float width, const Paint& paint);
  // Every pixel, blended over what is there.
  void Wash(const Paint& paint);

  void Clear(Rgba c);
  void VerticalGradient(Rgba top, Rgba bottom);
  void HorizontalGradient(Rgba left, Rgba right);
  void Rect(float x, float y, float w, float h, const Paint& p) { Fill(Path::Rect(x, y, w, h), p); }
  void RoundRect(float x, float y, float w, float h, float radius, const Paint& p) {
    Fill(Path::RoundRect(x, y, w, h, radius), p);
  }
  void Ellipse(float cx, float cy, float rx, float ry, const Paint& p) {
    Fill(Path::Ellipse(cx, cy, rx, ry), p);
  }
  void Circle(float cx, float cy, float r, const Paint& p) { Ellipse(cx, cy, r, r, p); }
  void Ring(float cx, float cy, float r, float width, const Paint& p) {
    Stroke(Path::Ellipse(cx, cy, r, r), width, p);
  }
  void Polygon(const std::vector<Pt>& pts, const Paint& p) { Fill(Path::Polygon(pts), p); }
  void Line(Pt a, Pt b, float width, const Paint& p) {
    Stroke(Path().MoveTo(a).LineTo(b), width, p);
  }
  // An arc of a circle as a thick stroke, angles in degrees (0 = right, 90 = down).
  void Arc(float cx, float cy, float r, float from_deg, float to_deg, float width, const Paint& p) {
    Stroke(Path().ArcTo({cx, cy}, r, r, from_deg, to_deg), width, p);
  }
  void Star(float cx, float cy, float outer, float inner, const Paint& p) {
    Fill(Path::Star(cx, cy, outer, inner), p);
  }
  void Heart(float cx, float cy, float size, const Paint& p) { Fill(Path::Heart(cx, cy, size), p); }
  // Fills every column from top(x) down to the bottom edge (hills, ground).
  void FillBelow(const std::function<float(float)>& top, const Paint& p);

  // A blurred copy of the shape, offset, under what is drawn next.
  void Shadow(const Path& path, float dx, float dy, float blur, Rgba color);
  // Soft light around a point, fading to nothing at `radius`.
  void Glow(float cx, float cy, float radius, Rgba color);
  // Blurs the whole picture (about a Gaussian of that radius).
  void Blur(float radius);
  // Keeps only what lies inside the path (its edge anti-aliased), clearing the rest.
  void ClipTo(const Path& path);
  // Half the size, each pixel the average of four (a smooth reduction of a larger drawing).
  Canvas Halved() const;
  // Draws `src` over this one with its top-left at (x, y).
  void Composite(const Canvas& src, int x, int y, float opacity = 1);
  // Multiplies the colour of every pixel (alpha kept), for the dark skin.
  void Shade(float factor);
  // Fine grain, the same every build (seeded), so flat areas do not band.
  void Grain(float amount, uint32_t seed);

  // Lettering in the system's Japanese font (Noto Sans CJK, bold when asked), `size` pixels
  // high, its top-left at (x, y); an outline and a shadow when given. Fails without the font.
  struct TextStyle {
    float size = 40;
    bool bold = true;
    Paint paint = Rgba{255, 255, 255, 255};
    float outline = 0;  // width around the letters
    Rgba outline_color{0, 0, 0, 0};
    float shadow_blur = 0, shadow_dx = 0, shadow_dy = 0;
    Rgba shadow_color{0, 0, 0, 0};
  };
  plat::Result<void> Text(const std::string& utf8, float x, float y, const TextStyle& style);
  // The width and height that Text would take.
  static plat::Result<std::pair<int, int>> MeasureText(const std::string& utf8,
                                                       const TextStyle& style);
  // Centred on (cx, cy).
  plat::Result<void> TextCentred(const std::string& utf8, float cx, float cy,
                                 const TextStyle& style);

  plat::Result<void> Save(const std::string& file) const;

 private:
  // Coverage 0..1 of every pixel inside the box by the path (nonzero winding), handed to `use`.
  void Raster(const Path& path, const std::function<void(int x, int y, float coverage)>& use);
  void Blend(int x, int y, Rgba c, float coverage);

  plat::skel::RgbaImage img_;
};

}  // namespace Lark::art
