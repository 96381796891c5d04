/*
 * Draws the stock parts of pictures, from skies and trees to houses, furniture and crowds, by
 * laying filled shapes over each other on a Canvas. Later shapes cover earlier ones, so a caller
 * works from back to front: Sky or Room first, since they fill the canvas, and Vignette last,
 * since it darkens the pixels already there. y grows downwards, so heights are taken away from a
 * ground line. Scattered details come from Dice with the caller's seed, so the same arguments give
 * the same picture.
 */
#include "tools/art/ArtKit.h"

#include <algorithm>
#include <cmath>

namespace Lark::art::kit {

namespace {
constexpr float kPi = 3.14159265358979f;
Rgba Dark(Rgba c, float f = 0.7f) {
  return c.Scaled(f);
}
}  // namespace

// A linear congruential generator: the state is multiplied and added to, and overflow simply
// wraps. The lowest 8 bits are dropped because they vary least well. The result runs from 0 to 1,
// both included; a state of 0 gives about 0.236 first. An extra call anywhere shifts all later
// numbers of that Dice.
float Dice::Next() {
  s_ = s_ * 1664525u + 1013904223u;
  return ((s_ >> 8) & 0xFFFFFF) / 16777215.0f;
}

// Writes opaque pixels straight into the image, so anything drawn earlier is lost. With a height
// of 1000 and a horizon of 0.5, row 250 is halfway from top to middle and row 750 halfway from
// middle to bottom. The lower limit of 1 keeps the divisors from reaching zero.
void Sky(Canvas& c, Rgba top, Rgba middle, Rgba bottom, float horizon) {
  const float H = static_cast<float>(c.Height()), h = H * horizon;
  for (int y = 0; y < c.Height(); ++y) {
    Rgba col = y < h ? top.Mix(middle, y / std::max(1.f, h))
                     : middle.Mix(bottom, (y - h) / std::max(1.f, H - h));
    for (int x = 0; x < c.Width(); ++x) {
      uint8_t* d = c.Image().At(x, y);
      d[0] = col.r, d[1] = col.g, d[2] = col.b, d[3] = 255;
    }
  }
  c.Grain(0.012f, static_cast<uint32_t>(c.Width() * 7 + c.Height()));
}

void Sun(Canvas& c, float x, float y, float r, Rgba color) {
  // The wide, faint glow comes first, then the narrow, stronger one, then the disc: for a radius
  // of 40 the glows reach 200 and 88. The disc's bright point sits up and to the left, which makes
  // it look round.
  c.Glow(x, y, r * 5, color.WithAlpha(90));
  c.Glow(x, y, r * 2.2f, color.WithAlpha(140));
  c.Circle(x, y, r,
           Paint::Radial({x - r * 0.3f, y - r * 0.3f}, r * 1.3f, color.Scaled(1.5f), color));
}

void Moon(Canvas& c, float x, float y, float r) {
  c.Glow(x, y, r * 4, Rgba::Hex("#fff6c8", 60));
  c.Circle(x, y, r,
           Paint::Radial({x - r * 0.3f, y - r * 0.3f}, r * 1.4f, Rgba::Hex("#fffbe8"),
                         Rgba::Hex("#f1e2a8")));
  // Offsets and sizes of the two spots are shares of r, so they stay inside the disc at any
  // radius.
  c.Circle(x + r * 0.3f, y - r * 0.1f, r * 0.18f, Rgba::Hex("#e6d496", 120));
  c.Circle(x - r * 0.25f, y + r * 0.35f, r * 0.12f, Rgba::Hex("#e6d496", 120));
}

// Each star takes four numbers, whether or not it gets a cross, so changing the size limit below
// leaves the places of the other stars as they are.
void Stars(Canvas& c, int count, uint32_t seed, float below_y, float brightness) {
  Dice d(seed);
  for (int i = 0; i < count; ++i) {
    float x = d.Range(0, c.Width()), y = d.Range(0, below_y), s = d.Range(0.6f, 2.4f);
    // Clamped because a brightness above 1 can pass what 8 bits hold: 255 * 1.5 is 382, which
    // becomes 255.
    uint8_t a = static_cast<uint8_t>(std::clamp(d.Range(90, 255) * brightness, 0.f, 255.f));
    c.Circle(x, y, s, Rgba{255, 252, 235, a});
    if (s > 2.0f) {
      c.Glow(x, y, s * 6, Rgba{255, 250, 220, static_cast<uint8_t>(a / 3)});
      c.Line({x - s * 4, y}, {x + s * 4, y}, 1.2f,
             Rgba{255, 252, 235, static_cast<uint8_t>(a / 2)});
      c.Line({x, y - s * 4}, {x, y + s * 4}, 1.2f,
             Rgba{255, 252, 235, static_cast<uint8_t>(a / 2)});
    }
  }
}

// The five ellipses form one path, so a single gradient runs over the whole cloud instead of
// starting again in each puff. At s = 1 it spans about 200 by 96 pixels, from x - 96 to x + 104.
void Cloud(Canvas& c, float x, float y, float s, Rgba color, Rgba shade) {
  Path body;
  body.Append(Path::Ellipse(x, y, 70 * s, 34 * s));
  body.Append(Path::Ellipse(x - 52 * s, y + 8 * s, 44 * s, 26 * s));
  body.Append(Path::Ellipse(x + 56 * s, y + 6 * s, 48 * s, 28 * s));
  body.Append(Path::Ellipse(x - 14 * s, y - 26 * s, 42 * s, 36 * s));
  body.Append(Path::Ellipse(x + 26 * s, y - 20 * s, 36 * s, 30 * s));
  c.Fill(body, Paint::Linear({x, y - 60 * s}, color, {x, y + 36 * s}, shade));
}

// Two sine waves make the ridge, the second a little over twice as fast and 0.35 as high, so the
// hills are uneven. Both fit the width a whole number of times, which puts the left and right ends
// at the same height. The ridge stays within 1.35 * amp of base.
void Hills(Canvas& c, float base, float amp, float phase, Rgba color, int waves) {
  const float w = static_cast<float>(c.Width());
  auto top = [&](float x) {
    float t = 2 * kPi * x / w;
    return base + amp * std::sin(waves * t + phase) + amp * 0.35f * std::sin((waves * 2 + 1) * t);
  };
  c.FillBelow(top, Paint::Linear({0, base - amp}, color.Scaled(1.12f), {0, base + amp * 3}, color));
}

void Tree(Canvas& c, float x, float ground, float height, Rgba leaf) {
  const float trunk_w = height * 0.1f;
  Path trunk;
  trunk.MoveTo({x - trunk_w, ground}).LineTo({x - trunk_w * 0.6f, ground - height * 0.5f});
  trunk.LineTo({x + trunk_w * 0.6f, ground - height * 0.5f}).LineTo({x + trunk_w, ground}).Close();
  c.Fill(trunk, Paint::Linear({x - trunk_w, 0}, Rgba::Hex("#8a6446"), {x + trunk_w, 0},
                              Rgba::Hex("#5e4130")));
  // The crown hangs lower than the trunk's top and hides it: for a height of 300 the trunk ends
  // 150 above the ground, while the crown's middle part reaches down to about 116.
  const float r = height * 0.32f, cy = ground - height * 0.68f;
  Path crown;
  crown.Append(Path::Ellipse(x, cy, r, r * 0.92f));
  crown.Append(Path::Ellipse(x - r * 0.7f, cy + r * 0.3f, r * 0.7f, r * 0.6f));
  crown.Append(Path::Ellipse(x + r * 0.7f, cy + r * 0.28f, r * 0.72f, r * 0.62f));
  crown.Append(Path::Ellipse(x + r * 0.1f, cy - r * 0.6f, r * 0.65f, r * 0.55f));
  c.Shadow(crown, 0, r * 0.1f, r * 0.2f, Rgba{0, 0, 0, 40});
  c.Fill(crown,
         Paint::Linear({x - r, cy - r}, leaf.Scaled(1.25f), {x + r, cy + r}, leaf.Scaled(0.72f)));
  // Clusters of leaves caught by the light.
  c.Ellipse(x - r * 0.35f, cy - r * 0.45f, r * 0.35f, r * 0.25f, leaf.Scaled(1.35f).WithAlpha(150));
  c.Ellipse(x + r * 0.35f, cy - r * 0.05f, r * 0.25f, r * 0.18f, leaf.Scaled(1.3f).WithAlpha(120));
}

void Bush(Canvas& c, float x, float ground, float width, Rgba leaf) {
  Path b;
  for (int i = 0; i < 4; ++i) {
    // Centres the four clumps in quarters of the width: for 200 they lie at -75, -25, 25 and 75
    // from x. The odd ones sit 10 higher, and all reach 8 below the ground line, so no gap shows
    // under the bush.
    float bx = x - width / 2 + width * (i + 0.5f) / 4;
    b.Append(Path::Ellipse(bx, ground - width * 0.12f - (i % 2) * width * 0.05f, width * 0.18f,
                           width * 0.16f));
  }
  c.Fill(b, Paint::Linear({0, ground - width * 0.35f}, leaf.Scaled(1.2f), {0, ground},
                          leaf.Scaled(0.75f)));
}

// All sizes follow from w, and x is the left wall, not the middle. For w = 400 a storey is 144
// high, the roof rises 136 above the walls and its eaves stand out 40 on each side, so neighbours
// need that much room.
void House(Canvas& c, float x, float ground, float w, Rgba wall, Rgba roof, bool lit, bool two) {
  const float storey = w * 0.36f, h = two ? storey * 2 : storey;
  // Walls with a soft shadow to the right, windows, a door under a little roof.
  Path walls = Path::Rect(x, ground - h, w, h);
  c.Shadow(walls, w * 0.03f, 0, w * 0.04f, Rgba{0, 0, 0, 50});
  c.Fill(walls, Paint::Linear({x, 0}, wall.Scaled(1.05f), {x + w, 0}, wall.Scaled(0.86f)));
  c.Rect(x, ground - h, w, w * 0.02f, wall.Scaled(0.8f));
  const Rgba glass = lit ? Rgba::Hex("#ffd98a") : Rgba::Hex("#a9d4ee");
  auto window = [&](float wx, float wy, float ww, float wh) {
    c.RoundRect(wx - 4, wy - 4, ww + 8, wh + 8, 4, wall.Scaled(0.7f));
    c.Rect(wx, wy, ww, wh, Paint::Linear({wx, wy}, glass.Scaled(1.2f), {wx, wy + wh}, glass));
    if (lit) c.Glow(wx + ww / 2, wy + wh / 2, ww, Rgba::Hex("#ffcf70", 70));
    c.Line({wx + ww / 2, wy}, {wx + ww / 2, wy + wh}, 3, wall.Scaled(0.75f));
    if (!lit)
      c.Polygon({{wx + 4, wy + wh - 6},
                 {wx + ww * 0.35f, wy + 4},
                 {wx + ww * 0.5f, wy + 4},
                 {wx + ww * 0.2f, wy + wh - 6}},
                Rgba{255, 255, 255, 90});
  };
  for (int f = 0; f < (two ? 2 : 1); ++f) {
    // Storeys are counted from the ground up, and a window starts 0.22 of a storey below its
    // ceiling: with storeys of 144 that is about 112 and 256 above the ground.
    float fy = ground - storey * (f + 1) + storey * 0.22f;
    window(x + w * 0.1f, fy, w * 0.22f, storey * 0.42f);
    if (f == 1 || !two) window(x + w * 0.62f, fy, w * 0.24f, storey * 0.42f);
  }
  const float dw = w * 0.18f, dx = x + w * 0.66f;
  c.Rect(dx, ground - storey * 0.66f, dw, storey * 0.66f,
         Dark(wall, 0.55f).Mix(Rgba::Hex("#7a5038"), 0.6f));
  c.Circle(dx + dw * 0.8f, ground - storey * 0.33f, 3, pal::kGold);
  if (two) {  // the little roof between the storeys
    c.Polygon({{x - w * 0.04f, ground - storey + 6},
               {x + w * 1.04f, ground - storey + 6},
               {x + w * 0.98f, ground - storey - w * 0.05f},
               {x + w * 0.02f, ground - storey - w * 0.05f}},
              Dark(roof, 0.9f));
  }
  // The main roof, tiles in rows, a ridge.
  const float top = ground - h, peak = top - w * 0.34f;
  Path r;
  r.MoveTo({x - w * 0.1f, top + 6}).LineTo({x + w * 0.22f, peak}).LineTo({x + w * 0.78f, peak});
  r.LineTo({x + w * 1.1f, top + 6}).Close();
  c.Shadow(r, 0, 8, 10, Rgba{0, 0, 0, 60});
  c.Fill(r, Paint::Linear({0, peak}, roof.Scaled(1.15f), {0, top}, roof.Scaled(0.85f)));
  for (int i = 1; i < 5; ++i) {
    float yy = peak + (top - peak) * i / 5.f;
    // Runs from 0 at the ridge to 1 at the eaves. It widens each row by up to 0.32 * w on both
    // sides, just as the roof's slanting edges do, so the tile lines end on the outline.
    float inset = (yy - peak) / (top + 6 - peak);
    c.Line({x + w * 0.22f - w * 0.32f * inset, yy}, {x + w * 0.78f + w * 0.32f * inset, yy}, 2.5f,
           roof.Scaled(0.7f).WithAlpha(140));
  }
  c.Line({x + w * 0.2f, peak}, {x + w * 0.8f, peak}, 8, roof.Scaled(0.6f));
  c.Rect(x + w * 0.7f, peak - w * 0.08f, w * 0.07f, w * 0.1f, Dark(wall, 0.8f));  // chimney
}

void Building(Canvas& c, float x, float ground, float w, float h, Rgba wall, bool lit, Rgba awning,
              uint32_t seed) {
  Dice d(seed);
  Path b = Path::Rect(x, ground - h, w, h);
  c.Fill(b, Paint::Linear({x, 0}, wall.Scaled(1.06f), {x + w, 0}, wall.Scaled(0.85f)));
  c.Rect(x - 4, ground - h - 8, w + 8, 10, wall.Scaled(0.75f));
  // A column takes at least 70 pixels and a floor 90, with 140 kept back for the ground floor and
  // the top edge: 350 by 500 gives 5 columns and 4 floors. The minimums keep a narrow or low
  // building from having no windows.
  const int cols = std::max(2, static_cast<int>(w / 70)),
            floors = std::max(1, static_cast<int>((h - 140) / 90));
  for (int f = 0; f < floors; ++f)
    for (int k = 0; k < cols; ++k) {
      float ww = w / cols * 0.55f, wx = x + w / cols * (k + 0.22f), wy = ground - h + 30 + f * 90.f;
      // Dice is asked only when the building is lit, and a window is on for numbers above 0.35, so
      // roughly two in three. The seed decides which ones.
      bool on = lit && d.Next() > 0.35f;
      Rgba g = on ? Rgba::Hex("#ffd98a") : Rgba::Hex("#9fc4dc").Mix(wall, 0.2f);
      c.Rect(wx, wy, ww, 52,
             Paint::Linear({wx, wy}, g.Scaled(1.15f), {wx, wy + 52}, g.Scaled(0.9f)));
      if (on) c.Glow(wx + ww / 2, wy + 26, ww * 1.2f, Rgba::Hex("#ffcf70", 50));
      c.Rect(wx, wy + 46, ww, 6, wall.Scaled(0.7f));
    }
  // An awning colour with zero alpha means no shop. Otherwise six slanting stripes of w / 6
  // alternate between the awning colour and a near white, each shifted 4 pixels to the right at
  // its lower edge.
  if (awning.a > 0) {  // a shop on the ground floor
    const float sy = ground - 120;
    c.Rect(x + 10, sy, w - 20, 120, lit ? Rgba::Hex("#ffe2a8") : Rgba::Hex("#cfe3ee"));
    if (lit) c.Glow(x + w / 2, ground - 60, w * 0.6f, Rgba::Hex("#ffcf70", 90));
    for (int i = 0; i < 6; ++i) {
      float ax = x + (w)*i / 6.f;
      c.Polygon({{ax, sy - 36}, {ax + w / 6.f, sy - 36}, {ax + w / 6.f + 4, sy}, {ax + 4, sy}},
                i % 2 ? awning : pal::kWhite.Mix(awning, 0.1f));
    }
    c.Rect(x, sy - 40, w, 8, awning.Scaled(0.7f));
  }
}

// Only the length follows the height; arms and box have fixed pixel sizes and hang from the top.
// The box ends 120 below the top, so a shorter pole would put it under the ground.
void UtilityPole(Canvas& c, float x, float ground, float height, Rgba color) {
  c.Rect(x - 7, ground - height, 14, height,
         Paint::Linear({x - 7, 0}, color.Scaled(1.1f), {x + 7, 0}, color.Scaled(0.8f)));
  c.Rect(x - 40, ground - height + 30, 80, 8, color.Scaled(0.8f));
  c.Rect(x - 30, ground - height + 60, 60, 7, color.Scaled(0.8f));
  c.RoundRect(x + 8, ground - height + 90, 20, 30, 6, Rgba::Hex("#9aa3a8"));
}

void StreetLamp(Canvas& c, float x, float ground, float height, bool on) {
  const Rgba metal = Rgba::Hex("#4e5a66");
  c.Rect(x - 4, ground - height, 8, height, metal);
  c.Stroke(Path()
               .MoveTo({x, ground - height})
               .QuadTo({x, ground - height - 30}, {x + 34, ground - height - 26}),
           8, metal);
  // The light is drawn before the lamp head, which therefore stays clear on top of it. The cone
  // widens from 40 pixels at the lamp to 152 on the ground, centred like the head on x + 34.
  if (on) {
    c.Glow(x + 34, ground - height - 14, 150, Rgba::Hex("#ffe7a3", 90));
    c.Polygon({{x + 14, ground - height - 10},
               {x + 54, ground - height - 10},
               {x + 110, ground},
               {x - 42, ground}},
              Rgba::Hex("#ffe7a3", 28));
  }
  c.RoundRect(x + 18, ground - height - 20, 32, 14, 6,
              on ? Rgba::Hex("#fff3c4") : Rgba::Hex("#d8dde0"));
}

void Room(Canvas& c, Rgba wall, Rgba floor, float floor_y) {
  const float W = static_cast<float>(c.Width()), H = static_cast<float>(c.Height());
  c.Rect(0, 0, W, floor_y,
         Paint::Linear({0, 0}, wall.Scaled(0.92f), {0, floor_y}, wall.Scaled(1.04f)));
  c.Rect(0, floor_y - 26, W, 26, wall.Scaled(0.78f));  // the skirting board
  c.Rect(0, floor_y, W, H - floor_y,
         Paint::Linear({0, floor_y}, floor.Scaled(0.9f), {0, H}, floor.Scaled(1.08f)));
  // Boards running towards the back wall.
  for (int i = -8; i <= 16; ++i) {
    // Gives 25 lines around the middle, 36 pixels apart at the wall. The far ends are spread 3.2
    // times as wide, about 115 apart at the lower edge, which gives the floor its depth.
    float bx = W / 2 + (i - 4) * 36.f;
    c.Line({bx, floor_y}, {W / 2 + (bx - W / 2) * 3.2f, H}, 2, floor.Scaled(0.78f).WithAlpha(120));
  }
  for (int k = 1; k < 6; ++k) {
    // The square makes the cross lines lie closer together near the wall: on a floor 360 high they
    // fall at 10, 40, 90, 160 and 250.
    float y = floor_y + (H - floor_y) * (k * k) / 36.f;
    c.Line({0, y}, {W, y}, 1.5f, floor.Scaled(0.82f).WithAlpha(70));
  }
  c.Shadow(Path::Rect(0, floor_y - 6, W, 12), 0, 6, 14, Rgba{0, 0, 0, 50});
}

void Window(Canvas& c, float x, float y, float w, float h, Rgba top, Rgba bottom, bool curtains,
            Rgba curtain) {
  c.Shadow(Path::RoundRect(x - 14, y - 14, w + 28, h + 28, 6), 0, 8, 14, Rgba{0, 0, 0, 60});
  c.RoundRect(x - 14, y - 14, w + 28, h + 28, 6, Rgba::Hex("#f5efe6"));
  c.Rect(x, y, w, h, Paint::Linear({x, y}, top, {x, y + h}, bottom));
  // The landscape gets a canvas of its own because hills, tree and cloud do not keep to the pane.
  // Whatever passes its edge is cut off there, and its clear background lets the sky drawn before
  // show through.
  Canvas view(static_cast<int>(w), static_cast<int>(h));
  view.Clear(Rgba{0, 0, 0, 0});
  Hills(view, h * 0.8f, h * 0.04f, 1.2f, Rgba::Hex("#8cc47a").Mix(bottom, 0.3f), 2);
  Tree(view, w * 0.8f, h * 0.92f, h * 0.6f, Rgba::Hex("#74b866").Mix(bottom, 0.25f));
  Cloud(view, w * 0.3f, h * 0.25f, w / 500.f, Rgba{255, 255, 255, 230}, Rgba{235, 240, 248, 230});
  c.Composite(view, static_cast<int>(x), static_cast<int>(y));
  // The bars and the reflection come after the view is laid in, or the landscape would cover them.
  c.Line({x + w / 2, y}, {x + w / 2, y + h}, 8, Rgba::Hex("#efe6d8"));
  c.Line({x, y + h * 0.45f}, {x + w, y + h * 0.45f}, 6, Rgba::Hex("#efe6d8"));
  c.Polygon({{x + w * 0.08f, y + h}, {x + w * 0.3f, y}, {x + w * 0.42f, y}, {x + w * 0.2f, y + h}},
            Rgba{255, 255, 255, 50});
  c.Rect(x - 24, y + h + 10, w + 48, 14, Rgba::Hex("#e6dccd"));  // the sill
  if (curtains) {
    for (float side : {-1.f, 1.f}) {
      // Both curtains share one shape around cx, 30 pixels outside the pane. The rod is drawn
      // after them, reaching 90 pixels past each side, and so covers a strip near their tops.
      float cx = side < 0 ? x - 30 : x + w + 30;
      Path cur;
      cur.MoveTo({cx - 46, y - 40}).LineTo({cx + 46, y - 40});
      cur.CubicTo({cx + 30, y + h * 0.4f}, {cx + 60, y + h * 0.8f}, {cx + 40, y + h + 50});
      cur.LineTo({cx - 40, y + h + 50})
          .CubicTo({cx - 60, y + h * 0.7f}, {cx - 30, y + h * 0.3f}, {cx - 46, y - 40});
      cur.Close();
      c.Fill(cur, Paint::Linear({cx - 46, 0}, curtain.Scaled(1.1f), {cx + 46, 0},
                                curtain.Scaled(0.82f)));
      for (int i = -1; i <= 1; ++i)
        c.Line({cx + i * 22.f, y - 30}, {cx + i * 26.f, y + h + 40}, 3,
               curtain.Scaled(0.75f).WithAlpha(120));
    }
    c.RoundRect(x - 90, y - 52, w + 180, 14, 7, Rgba::Hex("#9c7658"));
  }
}

// x and y are the top left corner of the back; the arms stand out 0.06 * w on both sides. The feet
// end at y + 1.04 * h, so a sofa 500 wide needs y about 218 above the floor.
void Sofa(Canvas& c, float x, float y, float w, Rgba color) {
  const float h = w * 0.42f;
  c.Shadow(Path::RoundRect(x, y, w, h, 30), 0, 18, 22, Rgba{0, 0, 0, 70});
  c.RoundRect(x, y, w, h * 0.7f, 36,
              Paint::Linear({0, y}, color.Scaled(1.1f), {0, y + h * 0.7f}, color.Scaled(0.85f)));
  c.RoundRect(x - w * 0.06f, y + h * 0.3f, w * 0.18f, h * 0.66f, 28, color.Scaled(0.92f));
  c.RoundRect(x + w * 0.88f, y + h * 0.3f, w * 0.18f, h * 0.66f, 28, color.Scaled(0.86f));
  c.RoundRect(x + w * 0.08f, y + h * 0.5f, w * 0.84f, h * 0.36f, 22,
              Paint::Linear({0, y + h * 0.5f}, color.Scaled(1.18f), {0, y + h}, color));
  c.Line({x + w / 2, y + h * 0.52f}, {x + w / 2, y + h * 0.84f}, 3, color.Scaled(0.75f));
  c.RoundRect(x + w * 0.12f, y + h * 0.18f, w * 0.22f, h * 0.34f, 18,
              Rgba::Hex("#fff2d8"));  // a cushion
  c.Rect(x + w * 0.06f, y + h * 0.86f, 14, h * 0.18f, Rgba::Hex("#6b4b35"));
  c.Rect(x + w * 0.92f, y + h * 0.86f, 14, h * 0.18f, Rgba::Hex("#6b4b35"));
}

// y is the upper edge of the table top. The legs start 16 below it and are drawn first, so the 22
// pixel top hides their ends; at w = 400 they reach 96 below y.
void Table(Canvas& c, float x, float y, float w, Rgba wood) {
  c.Shadow(Path::Ellipse(x + w / 2, y + w * 0.2f, w * 0.5f, w * 0.06f), 0, 10, 16,
           Rgba{0, 0, 0, 70});
  c.Rect(x + w * 0.08f, y + 16, 16, w * 0.2f, wood.Scaled(0.7f));
  c.Rect(x + w * 0.92f - 16, y + 16, 16, w * 0.2f, wood.Scaled(0.7f));
  c.RoundRect(x, y, w, 22, 8,
              Paint::Linear({0, y}, wood.Scaled(1.15f), {0, y + 22}, wood.Scaled(0.85f)));
}

void Plant(Canvas& c, float x, float floor_y, float h) {
  c.Shadow(Path::Ellipse(x, floor_y, h * 0.22f, h * 0.04f), 0, 4, 8, Rgba{0, 0, 0, 60});
  for (int i = 0; i < 7; ++i) {
    // Fans the seven leaves from -150 to -30 degrees in steps of 20. Negative angles point upwards
    // here, so the fourth leaf, at -90, stands straight up.
    float a = (-150 + i * 20) * kPi / 180;
    Pt tip{x + std::cos(a) * h * 0.55f, floor_y - h * 0.35f + std::sin(a) * h * 0.6f};
    Path leaf;
    // The leaves grow from 0.3 * h above the floor, just under the pot's rim at 0.32 * h. The pot
    // is drawn afterwards and hides where they meet.
    leaf.MoveTo({x, floor_y - h * 0.3f})
        .QuadTo({(x + tip.x) / 2 - 14, (floor_y - h * 0.3f + tip.y) / 2}, tip);
    leaf.QuadTo({(x + tip.x) / 2 + 14, (floor_y - h * 0.3f + tip.y) / 2 + 10},
                {x, floor_y - h * 0.3f})
        .Close();
    c.Fill(leaf, i % 2 ? pal::kLeaf : pal::kLeaf.Scaled(0.8f));
  }
  Path pot;
  pot.MoveTo({x - h * 0.2f, floor_y - h * 0.32f}).LineTo({x + h * 0.2f, floor_y - h * 0.32f});
  pot.LineTo({x + h * 0.15f, floor_y}).LineTo({x - h * 0.15f, floor_y}).Close();
  c.Fill(pot, Paint::Linear({x - h * 0.2f, 0}, Rgba::Hex("#e9a27c"), {x + h * 0.2f, 0},
                            Rgba::Hex("#c9785a")));
}

void Shelf(Canvas& c, float x, float y, float w, float h, uint32_t seed) {
  Dice d(seed);
  c.Shadow(Path::Rect(x, y, w, h), 6, 10, 14, Rgba{0, 0, 0, 60});
  c.Rect(x, y, w, h, Rgba::Hex("#a77a55"));
  // One row for every 90 pixels, but at least one. A shelf 380 high has 4 rows of 90, of which 78
  // are open and 12 are left for the board.
  const int rows = std::max(1, static_cast<int>(h / 90));
  for (int r = 0; r < rows; ++r) {
    float ry = y + 10 + r * (h - 20) / rows, rh = (h - 20) / rows - 12;
    c.Rect(x + 10, ry, w - 20, rh, Rgba::Hex("#6e4d36"));
    float bx = x + 14;
    // One Dice serves all rows, and the width decides how many books take numbers from it, so
    // changing w also changes the books in the rows below.
    while (bx < x + w - 30) {
      float bw = d.Range(12, 24), bh = rh * d.Range(0.65f, 0.95f);
      Rgba col =
          Rgba::Hex("#e07a5f").Mix(Rgba::Hex("#6fb7a4"), d.Next()).Mix(pal::kGold, d.Next() * 0.5f);
      c.Rect(bx, ry + rh - bh, bw, bh, col);
      c.Rect(bx + 2, ry + rh - bh + 8, bw - 4, 4, col.Scaled(1.3f));
      bx += bw + 2;
    }
    c.Rect(x + 6, ry + rh, w - 12, 8, Rgba::Hex("#8d6446"));
  }
}

// Everyone goes into one path with one flat colour, so people who overlap melt into a single
// silhouette. The bodies reach a little below y, which leaves no gap at the ground line.
void Crowd(Canvas& c, float y, float height, Rgba color, uint32_t seed, int count) {
  Dice d(seed);
  const float W = static_cast<float>(c.Width());
  Path p;
  for (int i = 0; i < count; ++i) {
    // Each person stays in a slot of their own, which keeps the crowd spread over the width: with
    // W = 1000 and 10 people, the fourth stands between 310 and 390.
    float x = W * (i + d.Range(0.1f, 0.9f)) / count, s = height * d.Range(0.85f, 1.1f);
    p.Append(Path::Ellipse(x, y - s * 0.78f, s * 0.16f, s * 0.18f));
    p.Append(Path::RoundRect(x - s * 0.26f, y - s * 0.6f, s * 0.52f, s * 0.7f, s * 0.2f));
  }
  c.Fill(p, color);
}

void Sparkles(Canvas& c, int count, uint32_t seed, Rgba color, float y0, float y1) {
  Dice d(seed);
  for (int i = 0; i < count; ++i) {
    float x = d.Range(0, c.Width()), y = d.Range(y0, y1), s = d.Range(5, 14);
    c.Glow(x, y, s * 3, color.WithAlpha(70));
    c.Fill(Path::Star(x, y, s, s * 0.3f, 4), color);
  }
}

// Angles are in degrees, and since y grows downwards, 90 points straight down. The colour fades
// out along the middle line, so the far side of the triangle shows no hard edge.
void Beam(Canvas& c, Pt from, float angle, float spread, float length, Rgba color) {
  float a0 = (angle - spread / 2) * kPi / 180, a1 = (angle + spread / 2) * kPi / 180;
  Path p = Path::Polygon({from,
                          {from.x + std::cos(a0) * length, from.y + std::sin(a0) * length},
                          {from.x + std::cos(a1) * length, from.y + std::sin(a1) * length}});
  c.Fill(p, Paint::Linear(from, color,
                          {from.x + std::cos(angle * kPi / 180) * length,
                           from.y + std::sin(angle * kPi / 180) * length},
                          color.WithAlpha(0)));
}

// The distance is measured against half the diagonal, with the vertical part cut to 0.8, so the
// sides darken more than top and bottom. Keep strength between 0 and 1: above that the factor for
// a pixel could fall below zero.
void Vignette(Canvas& c, float strength) {
  const float W = static_cast<float>(c.Width()), H = static_cast<float>(c.Height());
  const float R = std::hypot(W, H) / 2;
  for (int y = 0; y < c.Height(); ++y)
    for (int x = 0; x < c.Width(); ++x) {
      float t = std::hypot(x - W / 2, (y - H / 2) * 0.8f) / R;
      if (t < 0.55f) continue;
      // Nothing changes up to 0.55, and squaring makes the dark set in gently: at t = 0.775, f is
      // 0.5, and a strength of 0.4 leaves 0.9 of the colour. Alpha is not touched.
      float f = std::min(1.f, (t - 0.55f) / 0.45f);
      uint8_t* d = c.Image().At(x, y);
      float k = 1 - strength * f * f;
      for (int i = 0; i < 3; ++i) d[i] = static_cast<uint8_t>(d[i] * k);
    }
}

void Sign(Canvas& c, const std::string& text, float cx, float cy, float size, Rgba color,
          Rgba outline) {
  Canvas::TextStyle st;
  st.size = size;
  st.paint = color;
  if (outline.a > 0) {
    // A tenth of the letter size, but never thinner than 2: size 48 gets 4.8 and size 12 gets 2.
    // An outline colour with zero alpha leaves the outline out.
    st.outline = std::max(2.f, size / 10);
    st.outline_color = outline;
  }
  (void)c.TextCentred(text, cx, cy, st);
}

}  // namespace Lark::art::kit
