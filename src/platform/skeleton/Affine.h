// A 2D affine transform, y pointing down as on screen:
//   x' = a*x + c*y + tx,  y' = b*x + d*y + ty.
// Rotation angles are degrees, positive turning clockwise on screen.
#pragma once

#include <cmath>

namespace plat::skel {

struct Vec2 {
  float x = 0, y = 0;
};

struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Affine Translate(float x, float y) { return {1, 0, 0, 1, x, y}; }
  static Affine Scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
  // T(x, y) * R(degrees) * S(sx, sy), the usual local transform of a bone or attachment.
  static Affine Compose(float x, float y, float degrees, float sx, float sy) {
    float r = degrees * 3.14159265358979f / 180.0f;
    float cs = std::cos(r), sn = std::sin(r);
    return {cs * sx, sn * sx, -sn * sy, cs * sy, x, y};
  }

  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

  // this * o: o is applied first.
  Affine operator*(const Affine& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }

  float Determinant() const { return a * d - b * c; }

  // Undefined for a singular transform; callers check Determinant() first.
  Affine Inverse() const {
    float det = Determinant();
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  bool operator==(const Color&) const = default;
};

}  // namespace plat::skel
