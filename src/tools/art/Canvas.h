// Software drawing for the placeholder art: filled shapes with smooth (supersampled) edges,
// blended over an RGBA picture.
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

class Canvas {
 public:
  Canvas(int w, int h) : img_(w, h) {}
  int Width() const { return img_.width; }
  int Height() const { return img_.height; }
  plat::skel::RgbaImage& Image() { return img_; }

  void Clear(Rgba c);
  void VerticalGradient(Rgba top, Rgba bottom);
  void HorizontalGradient(Rgba left, Rgba right);
  void Rect(float x, float y, float w, float h, Rgba c);
  void RoundRect(float x, float y, float w, float h, float radius, Rgba c);
  void Ellipse(float cx, float cy, float rx, float ry, Rgba c);
  void Circle(float cx, float cy, float r, Rgba c) { Ellipse(cx, cy, r, r, c); }
  void Ring(float cx, float cy, float r, float width, Rgba c);
  void Polygon(const std::vector<Pt>& pts, Rgba c);
  void Line(Pt a, Pt b, float width, Rgba c);  // round caps
  // An arc of a circle as a thick stroke, angles in degrees (0 = right, 90 = down).
  void Arc(float cx, float cy, float r, float from_deg, float to_deg, float width, Rgba c);
  void Star(float cx, float cy, float outer, float inner, Rgba c);
  void Heart(float cx, float cy, float size, Rgba c);
  // Blocky capital letters and digits (A-Z, 0-9, space), for logos and labels.
  void BlockText(const std::string& text, float x, float y, float cell, Rgba c);
  static float BlockTextWidth(const std::string& text, float cell);

  // Fills every column from top(x) down to the bottom edge (hills, ground).
  void FillBelow(const std::function<float(float)>& top, Rgba c);

  // Multiplies the colour of every pixel (alpha kept), for the dark skin.
  void Shade(float factor);

  plat::Result<void> Save(const std::string& file) const;

 private:
  // Fills where inside(x, y) holds, within the box, with 4x4 samples per pixel.
  template <typename Inside>
  void Fill(float x0, float y0, float x1, float y1, Rgba c, const Inside& inside);
  void Blend(int x, int y, Rgba c, float coverage);

  plat::skel::RgbaImage img_;
};

}  // namespace Lark::art
