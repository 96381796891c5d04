// Small value types of the UI: design-space coordinates have y pointing down.
#pragma once

#include <algorithm>
#include <cstdint>

namespace plat::ui {

// Plain value types for UI layout and colour, compared field by field, with a rectangle held as
// its top-left corner plus a size.
struct Vec2 {
  float x = 0, y = 0;
  Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  Vec2 operator*(float s) const { return {x * s, y * s}; }
  bool operator==(const Vec2&) const = default;
};

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  // The right and bottom edges are outside, so two rectangles that share an edge never both
  // contain a point on it.
  bool Contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
  Vec2 Center() const { return {x + w / 2, y + h / 2}; }
  // Rectangles that don't meet give zero width or height, never negative: x spans 0..10 and 20..25
  // give l = 20, r = 10, w = 0.
  Rect Intersect(const Rect& o) const {
    float l = std::max(x, o.x), t = std::max(y, o.y);
    float r = std::min(x + w, o.x + o.w), b = std::min(y + h, o.y + o.h);
    return {l, t, std::max(0.f, r - l), std::max(0.f, b - t)};
  }
  bool operator==(const Rect&) const = default;
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  static Color Rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
  }
  bool operator==(const Color&) const = default;
};

// Design resolution of the portrait screen.
inline constexpr float kDesignWidth = 750;
inline constexpr float kDesignHeight = 1334;

}  // namespace plat::ui
