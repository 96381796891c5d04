/*
 * Draws a pose into an RGBA image on the CPU. DrawPose builds one picture-to-target transform per
 * slot and hands it to DrawImageImpl, which DrawImage also uses; that maps target pixels back into
 * the picture, samples, tints and blends them. Colours are premultiplied by alpha between sampling
 * and blending, while both images store them unmultiplied.
 */
#include "platform/skeleton/PoseRasterizer.h"

#include <algorithm>
#include <cmath>

namespace plat::skel {

namespace {

struct Premul {
  float r, g, b, a;
};

// Clamping repeats the border texels, which Bilinear needs as it reaches one texel outside near
// the edges. Premultiplying keeps the hidden colour of transparent texels out of the average.
Premul Texel(const RgbaImage& img, int x, int y) {
  x = std::clamp(x, 0, img.width - 1);
  y = std::clamp(y, 0, img.height - 1);
  const uint8_t* p = img.At(x, y);
  float a = p[3] / 255.0f;
  return {p[0] / 255.0f * a, p[1] / 255.0f * a, p[2] / 255.0f * a, a};
}

Premul Bilinear(const RgbaImage& img, float u, float v) {
  // Texel centres lie at half coordinates: u = 0.5 gives texel 0 alone, u = 1 an even mix of
  // texels 0 and 1.
  float fx = u - 0.5f, fy = v - 0.5f;
  int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  float tx = fx - x0, ty = fy - y0;
  Premul a = Texel(img, x0, y0), b = Texel(img, x0 + 1, y0);
  Premul c = Texel(img, x0, y0 + 1), d = Texel(img, x0 + 1, y0 + 1);
  auto mix = [&](float p, float q, float r, float s) {
    return (p * (1 - tx) + q * tx) * (1 - ty) + (r * (1 - tx) + s * tx) * ty;
  };
  return {mix(a.r, b.r, c.r, d.r), mix(a.g, b.g, c.g, d.g), mix(a.b, b.b, c.b, d.b),
          mix(a.a, b.a, c.a, d.a)};
}

// Source-over with a premultiplied source, divided by the resulting alpha for storage.
// Half-transparent red over opaque blue gives alpha 1 and red and blue of 128 each.
void Blend(uint8_t* dst, Premul s) {
  float da = dst[3] / 255.0f;
  float out_a = s.a + da * (1 - s.a);
  if (out_a <= 0) return;
  for (int i = 0; i < 3; ++i) {
    float sc = i == 0 ? s.r : i == 1 ? s.g : s.b;
    float dc = dst[i] / 255.0f * da;
    float c = (sc + dc * (1 - s.a)) / out_a;
    dst[i] = static_cast<uint8_t>(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f);
  }
  dst[3] = static_cast<uint8_t>(std::clamp(out_a, 0.0f, 1.0f) * 255.0f + 0.5f);
}

void DrawImageImpl(const RgbaImage& image, const Affine& m, Color tint,
                   const std::optional<Color>& silhouette, RgbaImage& target) {
  if (image.width <= 0 || image.height <= 0 || tint.a <= 0) return;
  // Inverse() divides by the determinant; a picture squashed to a line is not drawn.
  if (std::fabs(m.Determinant()) < 1e-9f) return;
  Affine inv = m.Inverse();
  float w = static_cast<float>(image.width), h = static_cast<float>(image.height);
  Vec2 corners[4] = {m.Apply({0, 0}), m.Apply({w, 0}), m.Apply({0, h}), m.Apply({w, h})};
  float minx = corners[0].x, maxx = minx, miny = corners[0].y, maxy = miny;
  for (const auto& c : corners) {
    minx = std::min(minx, c.x);
    maxx = std::max(maxx, c.x);
    miny = std::min(miny, c.y);
    maxy = std::max(maxy, c.y);
  }
  int x0 = std::max(0, static_cast<int>(std::floor(minx)));
  int y0 = std::max(0, static_cast<int>(std::floor(miny)));
  int x1 = std::min(target.width, static_cast<int>(std::ceil(maxx)));
  int y1 = std::min(target.height, static_cast<int>(std::ceil(maxy)));
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      // Going from pixel centre to picture gives each covered pixel one sample, so enlarging
      // leaves no holes.
      Vec2 uv = inv.Apply({x + 0.5f, y + 0.5f});
      if (uv.x < 0 || uv.y < 0 || uv.x >= w || uv.y >= h) continue;
      Premul s = Bilinear(image, uv.x, uv.y);
      if (silhouette) {
        // Only the picture's alpha survives here; the tint adds its alpha but not its colour.
        float a = s.a * silhouette->a * tint.a;
        s = {silhouette->r * a, silhouette->g * a, silhouette->b * a, a};
      } else {
        s = {s.r * tint.r * tint.a, s.g * tint.g * tint.a, s.b * tint.b * tint.a, s.a * tint.a};
      }
      if (s.a <= 0) continue;
      Blend(target.At(x, y), s);
    }
  }
}

}  // namespace

void DrawImage(const RgbaImage& image, const Affine& transform, Color tint, RgbaImage& target) {
  DrawImageImpl(image, transform, tint, std::nullopt, target);
}

void DrawPose(const Pose& pose, const ImageLookup& images, RgbaImage& target,
              const DrawOptions& options) {
  if (options.alpha <= 0) return;
  for (const auto& slot : pose) {
    const RgbaImage* img = slot.image ? images(*slot.image) : nullptr;
    if (!img || img->width <= 0 || img->height <= 0) continue;
    // The rightmost factor applies first: image pixels to slot units, then skeleton space, then
    // the view. A 200-pixel image on a 50-unit slot scales by 0.25, so the image's resolution does
    // not affect the drawn size.
    Affine m = options.view * slot.transform *
               Affine::Scale(slot.width / img->width, slot.height / img->height);
    Color tint = slot.color;
    tint.a *= options.alpha;
    DrawImageImpl(*img, m, tint, options.silhouette, target);
  }
}

}  // namespace plat::skel
