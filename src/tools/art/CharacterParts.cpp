#include "tools/art/CharacterParts.h"

#include <cmath>

#include "tools/art/CharacterArt.h"

namespace Lark::art {

using namespace tone;

const char* const kEyeShapes[6] = {"eye_open", "eye_smile", "eye_wide",
                                   "eye_sad",  "eye_angry", "eye_closed"};
const char* const kMouthShapes[6] = {"mouth_smile", "mouth_open", "mouth_flat",
                                     "mouth_frown", "mouth_open", "mouth_o"};
const char* const kMouthPictures[5] = {"mouth_smile", "mouth_open", "mouth_flat", "mouth_frown",
                                       "mouth_o"};

namespace {

Rgba Line(Rgba fill) {
  return fill.Scaled(0.58f).Mix(kInk, 0.25f);
}

// Light from the upper left: the far side and the bottom fall into shade.
void Shade(Canvas& c, const Path& p, Rgba base, Pt lit, Pt dark, uint8_t strength = 120) {
  c.Fill(p, Paint::Linear(lit, base.Scaled(0.72f).WithAlpha(0), dark,
                          base.Scaled(0.72f).WithAlpha(strength)));
}

void Outlined(Canvas& c, const Path& p, Rgba fill, float width) {
  c.Fill(p, fill);
  c.Stroke(p, width, Line(fill));
}

Rgba Iris(const CharacterSpec& s) {
  return s.color.Mix(kInk, 0.3f);
}

// ---- body -----------------------------------------------------------------------------------

}  // namespace

Canvas Leg(const CharacterSpec&) {
  Canvas c(76, 280);
  Path trouser = Path::RoundRect(8, 0, 60, 250, 22);
  c.Fill(trouser, kPants);
  Shade(c, trouser, kPants, {20, 0}, {68, 0}, 150);
  c.Line({22, 30}, {22, 230}, 3, kPants.Scaled(1.25f).WithAlpha(120));  // a crease in the light
  c.Stroke(trouser, 4, Line(kPants));
  // A sneaker: dark upper, white sole, a lace highlight.
  Path shoe;
  shoe.MoveTo({4, 262}).CubicTo({4, 236}, {24, 230}, {40, 232});
  shoe.CubicTo({60, 233}, {74, 246}, {74, 262}).CubicTo({74, 272}, {66, 276}, {56, 276});
  shoe.LineTo({16, 276}).CubicTo({8, 276}, {4, 270}, {4, 262}).Close();
  c.Shadow(shoe, 0, 3, 4, Rgba{0, 0, 0, 60});
  Outlined(c, shoe, Rgba::Hex("#5b4b45"), 4);
  c.RoundRect(6, 264, 66, 10, 5, Rgba::Hex("#fbf6f0"));
  c.Line({26, 242}, {50, 240}, 4, Rgba::Hex("#fbf6f0", 200));
  return c;
}

Canvas Torso(const CharacterSpec& s) {
  Canvas c(260, 330);
  const Rgba col = s.color;
  // The neck, shaded under the chin.
  Path neck = Path::RoundRect(102, -20, 56, 70, 18);
  c.Fill(neck, kSkin);
  c.Fill(neck, Paint::Linear({0, 0}, kSkinShade, {0, 40}, kSkinShade.WithAlpha(0)));
  Path body;
  body.MoveTo({62, 22}).CubicTo({20, 26}, {6, 60}, {6, 110});
  body.LineTo({10, 300}).CubicTo({10, 318}, {24, 326}, {42, 326});
  body.LineTo({218, 326}).CubicTo({236, 326}, {250, 318}, {250, 300});
  body.LineTo({254, 110}).CubicTo({254, 60}, {240, 26}, {198, 22});
  body.Close();
  c.Fill(body, col);
  // Shade on the right edge and at the hem only, so the middle keeps the brother's colour.
  c.Fill(body, Paint::Linear({196, 0}, col.Scaled(0.7f).WithAlpha(0), {254, 0},
                             col.Scaled(0.7f).WithAlpha(150)));
  c.Fill(body, Paint::Linear({0, 268}, col.Scaled(0.7f).WithAlpha(0), {0, 326},
                             col.Scaled(0.7f).WithAlpha(140)));
  c.Fill(body, Paint::Linear({6, 0}, col.Scaled(1.35f).WithAlpha(90), {48, 0},
                             col.Scaled(1.35f).WithAlpha(0)));
  const Rgba trim = col.Scaled(0.78f), light = col.Scaled(1.45f);
  switch (s.index) {
    case 1:  // a cardigan over a white shirt: buttons down the opening
      c.Polygon({{96, 24}, {164, 24}, {150, 120}, {110, 120}}, Rgba::Hex("#fffaf2"));
      c.Line({110, 24}, {118, 320}, 5, trim);
      c.Line({150, 24}, {142, 320}, 5, trim);
      for (int i = 0; i < 3; ++i) c.Circle(124, 150 + i * 55.f, 6, trim.Scaled(0.8f));
      break;
    case 2:  // a cook's shirt: a towel over one shoulder, a pen in the pocket
      c.Fill(Path()
                 .MoveTo({34, 40})
                 .QuadTo({70, 20}, {96, 34})
                 .LineTo({70, 230})
                 .QuadTo({52, 240}, {36, 228})
                 .Close(),
             Rgba::Hex("#f5efe6"));
      c.Line({40, 70}, {84, 64}, 4, Rgba::Hex("#e07a5f"));
      c.Line({44, 200}, {76, 196}, 4, Rgba::Hex("#e07a5f"));
      c.Line({130, 30}, {130, 320}, 3, trim);
      c.RoundRect(180, 100, 44, 40, 6, trim);
      c.Line({190, 92}, {190, 112}, 5, Rgba::Hex("#5c6e7e"));
      break;
    case 3:  // a sports jersey: stripes down the sides and a number
      c.Rect(24, 60, 16, 266, light);
      c.Rect(220, 60, 16, 266, trim);
      c.Circle(96, 120, 24, light.WithAlpha(220));
      c.Star(96, 121, 16, 7, col);
      break;
    case 4:  // a cosy turtleneck with a cable knit
      c.RoundRect(92, 8, 76, 40, 18, col.Scaled(0.9f));
      for (int i = 0; i < 4; ++i)
        c.Line({70.f + i * 40, 70}, {70.f + i * 40, 318}, 4, trim.WithAlpha(110));
      break;
    case 5:  // a smart jacket with a badge on the lapel
      c.Polygon({{100, 24}, {160, 24}, {130, 110}}, Rgba::Hex("#fffaf2"));
      c.Polygon({{70, 30}, {100, 24}, {130, 110}, {112, 130}}, trim);
      c.Polygon({{190, 30}, {160, 24}, {130, 110}, {148, 130}}, trim.Scaled(0.92f));
      c.Star(84, 90, 12, 5, Rgba::Hex("#ffd66b"));
      break;
    case 6:  // a hoodie: strings and a front pocket
      c.Line({112, 40}, {108, 120}, 4, Rgba::Hex("#fffaf2"));
      c.Line({148, 40}, {152, 120}, 4, Rgba::Hex("#fffaf2"));
      c.RoundRect(66, 210, 128, 80, 22, trim.WithAlpha(200));
      break;
    default:  // side characters: a plain top with a neckline
      break;
  }
  // The collar line round the neck and a soft shadow the head casts.
  c.Arc(130, 8, 40, 20, 160, 6, trim);
  c.Shadow(Path::Ellipse(130, 22, 70, 16), 0, 4, 10, col.Scaled(0.5f).WithAlpha(90));
  c.Stroke(body, 5, Line(col));
  return c;
}

Canvas Arm(const CharacterSpec& s) {
  Canvas c(64, 250);
  const Rgba sleeve = s.color.Scaled(0.94f);
  Path arm = Path::RoundRect(3, 0, 58, 196, 28);
  c.Fill(arm, sleeve);
  Shade(c, arm, sleeve, {10, 0}, {60, 0}, 150);
  c.Stroke(arm, 4, Line(sleeve));
  Path cuff = Path::RoundRect(3, 170, 58, 24, 10);
  Outlined(c, cuff, s.color.Scaled(1.3f), 3);
  Path hand = Path::Ellipse(32, 218, 25, 28);
  c.Fill(hand, kSkin);
  c.Fill(hand, Paint::Linear({0, 200}, kSkin.WithAlpha(0), {0, 246}, kSkinShade.WithAlpha(200)));
  c.Stroke(hand, 3.5f, Line(kSkinShade));
  c.Arc(20, 222, 10, 100, 220, 3, Line(kSkinShade).WithAlpha(150));  // the thumb
  return c;
}

Canvas Head(const CharacterSpec&) {
  Canvas c(300, 300);
  // Ears behind the face.
  for (float side : {-1.f, 1.f}) {
    Path ear = Path::Ellipse(150 + side * 126, 178, 22, 30);
    Outlined(c, ear, kSkin, 4);
    c.Ellipse(150 + side * 126, 180, 10, 16, kSkinShade);
  }
  // A soft, round face that narrows to the chin.
  Path face;
  face.MoveTo({22, 150}).CubicTo({22, 66}, {80, 28}, {150, 28});
  face.CubicTo({220, 28}, {278, 66}, {278, 150});
  face.CubicTo({278, 222}, {222, 288}, {150, 290});
  face.CubicTo({78, 288}, {22, 222}, {22, 150}).Close();
  c.Fill(face, kSkin);
  c.Fill(face,
         Paint::Linear({200, 120}, kSkinShade.WithAlpha(0), {290, 220}, kSkinShade.WithAlpha(170)));
  c.Fill(face, Paint::Radial({118, 120}, 120, kWhite.WithAlpha(60), kWhite.WithAlpha(0)));
  // The fringe's shadow along the hairline.
  c.Shadow(Path::Ellipse(150, 62, 130, 38), 0, 16, 16, kSkinShade.WithAlpha(200));
  c.Stroke(face, 5, Line(kSkinShade));
  return c;
}

Canvas Hair(const CharacterSpec& s) {
  Canvas c(320, 220);
  const Rgba h = s.hair;
  Path hair;
  // The crown, then locks of the fringe coming down over the forehead and the sides.
  hair.MoveTo({14, 190}).CubicTo({0, 80}, {70, 8}, {160, 8});
  hair.CubicTo({250, 8}, {320, 80}, {306, 190});
  // Right side lock.
  hair.CubicTo({300, 208}, {290, 216}, {280, 218}).CubicTo({284, 180}, {272, 150}, {258, 138});
  // Fringe: pointed locks from right to left.
  const float tips[][2] = {{232, 186}, {196, 170}, {160, 190}, {124, 168}, {86, 184}};
  const float roots[][2] = {{246, 128}, {214, 120}, {178, 124}, {142, 118}, {104, 124}, {70, 132}};
  for (int i = 0; i < 5; ++i) {
    hair.QuadTo({(roots[i][0] + tips[i][0]) / 2 + 6, (roots[i][1] + tips[i][1]) / 2},
                {tips[i][0], tips[i][1]});
    hair.QuadTo({(tips[i][0] + roots[i + 1][0]) / 2 + 4, (tips[i][1] + roots[i + 1][1]) / 2},
                {roots[i + 1][0], roots[i + 1][1]});
  }
  hair.CubicTo({52, 150}, {40, 184}, {42, 218}).CubicTo({28, 216}, {18, 206}, {14, 190}).Close();
  switch (s.hair_style) {
    case 1:  // spikes over the crown
      for (int i = 0; i < 5; ++i) {
        float x = 50 + i * 55.f;
        hair.Append(Path::Polygon({{x - 30, 64}, {x + 8, 10.f + (i % 2) * 10}, {x + 30, 60}}));
      }
      break;
    case 3:  // fluffy curls all round
      for (int i = 0; i < 7; ++i)
        hair.Append(
            Path::Ellipse(46 + i * 38.f, 42 + (i % 2) * 10 + std::abs(i - 3) * 14.f, 32, 28));
      break;
    case 4:  // longer locks down to the cheeks
      hair.Append(Path::RoundRect(10, 110, 56, 106, 28));
      hair.Append(Path::RoundRect(254, 110, 56, 106, 28));
      break;
    case 6:  // a bun on top
      hair.Append(Path::Ellipse(160, 22, 40, 34));
      break;
    default:
      break;
  }
  float x0, y0, x1, y1;
  hair.Bounds(x0, y0, x1, y1);
  // The line first and the fill over it, so only the outline of the whole shape shows.
  c.Stroke(hair, 10, Line(h));
  c.Fill(hair, h);
  c.Fill(hair, Paint::Linear({0, y0}, h.Scaled(1.25f), {0, y1}, h.Scaled(0.8f).WithAlpha(0)));
  c.Fill(hair, Paint::Linear({200, 0}, h.Scaled(0.7f).WithAlpha(0), {320, 0},
                             h.Scaled(0.7f).WithAlpha(160)));
  // The ring of shine across the crown.
  Path shine;
  shine.MoveTo({70, 62}).CubicTo({110, 40}, {170, 36}, {232, 52});
  c.Stroke(shine, 14, Rgba{255, 255, 255, 80});
  c.Stroke(Path().MoveTo({96, 58}).CubicTo({120, 48}, {150, 46}, {176, 48}), 6,
           Rgba{255, 255, 255, 120});
  switch (s.hair_style) {
    case 0:  // a lock swept to one side
      c.Stroke(Path().MoveTo({120, 40}).CubicTo({170, 60}, {210, 100}, {228, 150}), 5,
               Line(h).WithAlpha(160));
      break;
    case 2: {  // a sports headband
      Path band;
      band.MoveTo({18, 118}).CubicTo({80, 92}, {240, 92}, {302, 118});
      c.Stroke(band, 22, Rgba::Hex("#fdfdfd"));
      c.Stroke(band, 6, s.color);
      break;
    }
    case 4:  // a star hairpin
      c.Star(250, 118, 18, 8, Rgba::Hex("#ffd66b"));
      c.Stroke(Path::Star(250, 118, 18, 8), 2.5f, Rgba::Hex("#c99a2e"));
      break;
    case 5:  // a strand that will not lie down
      c.Stroke(Path().MoveTo({150, 30}).QuadTo({160, 0}, {196, 8}), 14, Line(h));
      c.Stroke(Path().MoveTo({150, 30}).QuadTo({160, 0}, {196, 8}), 8, h);
      break;
    default:
      break;
  }
  return c;
}

namespace {

// One eye around (x, y); `side` -1 for the one on the left of the picture, so shapes mirror.
void Eye(Canvas& c, const CharacterSpec& s, const std::string& shape, float x, float y,
         float side) {
  auto X = [&](float dx) { return x + dx * side; };
  const Rgba lash = kInk, brow = Line(s.hair);
  if (shape == "eye_smile") {
    c.Stroke(Path().ArcTo({x, y + 14}, 22, 20, 200, 340), 7, lash);
    c.Stroke(Path().MoveTo({X(-24), y - 38}).QuadTo({x, y - 48}, {X(24), y - 40}), 7, brow);
    return;
  }
  if (shape == "eye_closed") {
    c.Stroke(Path().ArcTo({x, y - 4}, 22, 14, 20, 160), 6, lash);
    c.Line({X(20), y + 6}, {X(27), y + 10}, 4, lash);
    c.Stroke(Path().MoveTo({X(-24), y - 34}).QuadTo({x, y - 42}, {X(24), y - 36}), 7, brow);
    return;
  }
  // An open eye: the white, the iris with its pupil and shine, the lids over them.
  float top = y - 28, bottom = y + 28, half = 27;
  float lid_in = 0, lid_out = 0;  // how far each end of the upper lid comes down
  float iris_r = 19, brow_in = -40, brow_out = -40;
  if (shape == "eye_wide") {
    top = y - 34, bottom = y + 32, half = 29, iris_r = 15, brow_in = brow_out = -50;
  } else if (shape == "eye_sad") {
    lid_in = 6, lid_out = 22, brow_in = -50, brow_out = -30;
  } else if (shape == "eye_angry") {
    lid_in = 22, lid_out = 6, brow_in = -22, brow_out = -44, bottom = y + 20;
  }
  Path white;
  white.MoveTo({X(-half), y + 2});
  white.CubicTo({X(-half), top + lid_in}, {X(half), top + lid_out}, {X(half), y + 2});
  white.CubicTo({X(half), bottom}, {X(-half), bottom}, {X(-half), y + 2}).Close();
  c.Fill(white, kWhite);
  // The iris, cut by the lids: drawn onto its own layer and kept where the white is.
  Canvas iris(c.Width(), c.Height());
  const Rgba ic = Iris(s);
  iris.Fill(
      Path::Ellipse(x, y + 4, iris_r, iris_r * 1.25f),
      Paint::Linear({x, y - iris_r}, ic.Scaled(0.55f), {x, y + iris_r * 1.3f}, ic.Scaled(1.35f)));
  iris.Stroke(Path::Ellipse(x, y + 4, iris_r, iris_r * 1.25f), 3, ic.Scaled(0.45f));
  iris.Ellipse(x, y + 6, iris_r * 0.45f, iris_r * 0.6f, kInk);
  iris.Ellipse(X(-iris_r * 0.35f), y - iris_r * 0.35f, iris_r * 0.36f, iris_r * 0.36f, kWhite);
  iris.Circle(X(iris_r * 0.45f), y + iris_r * 0.6f, iris_r * 0.16f, kWhite.WithAlpha(220));
  iris.ClipTo(white);
  c.Composite(iris, 0, 0);
  // The upper lid is a thick line with a flick at the outer corner; the lower a thin one.
  Path upper;
  upper.MoveTo({X(-half - 2), y + 2 - (lid_in > 0 ? 0 : 2)});
  upper.CubicTo({X(-half), top + lid_in - 2}, {X(half), top + lid_out - 2}, {X(half + 4), y});
  c.Stroke(upper, 7, lash);
  c.Line({X(half + 2), y}, {X(half + 10), y - 6}, 5, lash);
  c.Stroke(Path()
               .MoveTo({X(-half * 0.5f), bottom - 1})
               .QuadTo({x, bottom + 3}, {X(half * 0.8f), bottom - 3}),
           3, lash.WithAlpha(170));
  c.Stroke(Path()
               .MoveTo({X(-24), y + brow_in})
               .QuadTo({x, y + (brow_in + brow_out) / 2 - 6}, {X(24), y + brow_out}),
           shape == "eye_angry" ? 9 : 7, brow);
  if (shape == "eye_sad" && side > 0) {
    Path tear;
    tear.MoveTo({X(20), bottom + 2}).QuadTo({X(30), bottom + 16}, {X(22), bottom + 22});
    tear.QuadTo({X(12), bottom + 16}, {X(20), bottom + 2}).Close();
    c.Fill(tear, kTear);
  }
}

}  // namespace

Canvas Eyes(const CharacterSpec& s, const std::string& shape) {
  Canvas c(200, 100);
  Eye(c, s, shape, 50, 62, -1);
  Eye(c, s, shape, 150, 62, 1);
  return c;
}

Canvas Mouth(const std::string& shape) {
  Canvas c(80, 50);
  const Rgba line = kMouth.Scaled(0.75f);
  if (shape == "mouth_smile") {
    c.Stroke(Path().ArcTo({40, 10}, 18, 16, 35, 145), 5, line);
    c.Line({20, 20}, {18, 17}, 3, line.WithAlpha(180));
    c.Line({60, 20}, {62, 17}, 3, line.WithAlpha(180));
  } else if (shape == "mouth_open") {
    Path m;
    m.MoveTo({16, 14}).QuadTo({40, 18}, {64, 14}).CubicTo({64, 38}, {52, 46}, {40, 46});
    m.CubicTo({28, 46}, {16, 38}, {16, 14}).Close();
    c.Fill(m, kMouth);
    c.Ellipse(40, 40, 14, 7, Rgba::Hex("#f2909a"));
    c.Fill(Path()
               .MoveTo({20, 15})
               .QuadTo({40, 19}, {60, 15})
               .LineTo({58, 20})
               .QuadTo({40, 24}, {22, 20})
               .Close(),
           kWhite);
    c.Stroke(m, 4, line);
  } else if (shape == "mouth_flat") {
    c.Line({26, 26}, {54, 26}, 5, line);
  } else if (shape == "mouth_frown") {
    c.Stroke(Path().ArcTo({40, 42}, 18, 14, 215, 325), 5, line);
  } else {  // mouth_o
    Path o = Path::Ellipse(40, 27, 10, 13);
    c.Fill(o, kMouth);
    c.Ellipse(40, 33, 6, 4, Rgba::Hex("#f2909a"));
    c.Stroke(o, 4, line);
  }
  return c;
}

Canvas Cheek() {
  Canvas c(220, 40);
  Canvas blush(220, 40);
  blush.Ellipse(30, 20, 26, 11, kBlush.WithAlpha(170));
  blush.Ellipse(190, 20, 26, 11, kBlush.WithAlpha(170));
  blush.Blur(6);
  c.Composite(blush, 0, 0);
  for (int i = 0; i < 3; ++i) {
    c.Line({18.f + i * 10, 26}, {24.f + i * 10, 15}, 2.5f, Rgba::Hex("#e4607a", 200));
    c.Line({178.f + i * 10, 26}, {184.f + i * 10, 15}, 2.5f, Rgba::Hex("#e4607a", 200));
  }
  return c;
}

Canvas Sweat() {
  Canvas c(36, 52);
  Path drop;
  drop.MoveTo({18, 2}).CubicTo({24, 14}, {34, 24}, {34, 34}).CubicTo({34, 44}, {26, 50}, {18, 50});
  drop.CubicTo({10, 50}, {2, 44}, {2, 34}).CubicTo({2, 24}, {12, 14}, {18, 2}).Close();
  c.Fill(drop, Paint::Linear({0, 0}, Rgba::Hex("#c9ecff"), {0, 50}, kTear));
  c.Stroke(drop, 3, Rgba::Hex("#5aa7d6"));
  c.Ellipse(12, 34, 4, 7, kWhite.WithAlpha(220));
  return c;
}

}  // namespace Lark::art
