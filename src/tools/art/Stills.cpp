/*
 * Paints the tall ending pictures and the wide cut-ins as finished canvases, back to front, so
 * whatever is drawn later covers what came before. Still picks one of two scene switches, which
 * start from a story background or a bare canvas and add light, figures, props and loose scatter.
 * Cutin builds its burst of lines around a single figure. Figures go through Figure to DrawFigure,
 * and a failure there ends the picture and is returned to the caller in place of a canvas.
 * Brothers are numbered from 1 throughout, while Characters() is indexed from 0.
 */
#include "tools/art/Stills.h"

#include <cmath>
#include <string>

#include "tools/art/ArtKit.h"
#include "tools/art/Backgrounds.h"
#include "tools/art/CharacterArt.h"

namespace Lark::art {

using namespace kit;

namespace {

// Leaves the enclosing function when a figure fails, so it only fits functions that return a
// plat::Result. The error is wrapped again because the figure's result holds void and the scene's
// holds a Canvas. The do/while makes it a single statement, and r_ lives only inside the if.
#define LARK_TRY_FIGURE(expr)                                 \
  do {                                                        \
    if (auto r_ = (expr); !r_) return plat::Fail(r_.error()); \
  } while (0)

// The number must be 1 to 6: 1 reads entry 0, and 0 would turn into a huge index once cast to
// size_t. Nothing is checked here.
const CharacterSpec& Brother(int i) {
  return Characters()[static_cast<size_t>(i - 1)];
}

// Where a figure's head is, for hats and props: the skeleton's head centre is 710 units up.
float HeadY(float ground, float scale) {
  // Y grows downwards, so the head lies at a smaller y than the ground: ground 1290 at scale 0.88
  // gives 1290 - 624.8 = 665.2.
  return ground - 710 * scale;
}

// Lets the scenes name a brother by number and leave out the mirror flag. The result must be
// looked at, since it is the only sign that the figure was not drawn.
plat::Result<void> Figure(Canvas& c, int brother, float x, float ground, float scale, Expression e,
                          bool mirror = false) {
  return DrawFigure(Brother(brother), c, x, ground, scale, e, mirror);
}

// A warm evening light over a home scene.
void Evening(Canvas& c) {
  // The scenes call this straight after the background and before any figure, so the tint colours
  // the room and leaves the people in their own colours.
  c.Wash(Paint::Linear({0, 0}, Rgba::Hex("#ffb36b", 40), {0, 1334}, Rgba::Hex("#7a4f6a", 50)));
  c.Glow(375, 500, 600, Rgba::Hex("#ffd98a", 50));
}

void Hearts(Canvas& c, uint32_t seed, Rgba color) {
  Dice d(seed);
  for (int i = 0; i < 7; ++i) {
    // Keeps the hearts between y 160 and 600, above most of the figures' bodies. The three draws
    // are taken in this order, so swapping them changes the whole scatter.
    float x = d.Range(60, 690), y = d.Range(160, 600), s = d.Range(30, 60);
    c.Shadow(Path::Heart(x, y, s), 0, 4, 8, Rgba{0, 0, 0, 40});
    c.Fill(Path::Heart(x, y, s),
           Paint::Linear({x, y - s / 2}, color.Scaled(1.3f), {x, y + s / 2}, color));
  }
}

void Confetti(Canvas& c, uint32_t seed) {
  Dice d(seed);
  // Each piece is a 16 by 8 slip turned about its own middle, which is why the rectangle starts at
  // x - 8, y - 4. The colours repeat every six pieces.
  for (int i = 0; i < 80; ++i) {
    float x = d.Range(0, 750), y = d.Range(0, 900), a = d.Range(0, 180);
    Rgba col = Characters()[static_cast<size_t>(i % 6)].color;
    c.Fill(Path::Rect(x - 8, y - 4, 16, 8).Rotated(a, {x, y}), col);
  }
}

// A plate of food, `w` its half width.
void Dish(Canvas& c, float x, float y, float w, Rgba food) {
  // Everything scales with `w`, so a half width of 120 gives a plate about 31 deep from middle to
  // rim. Each layer is narrower and sits 6 higher than the last, which makes the food look heaped;
  // only the small lifts of 6 to 18 are fixed.
  c.Shadow(Path::Ellipse(x, y + 10, w, w * 0.26f), 0, 10, 14, Rgba{0, 0, 0, 85});
  c.Ellipse(x, y, w, w * 0.26f, pal::kWhite);
  c.Ellipse(x, y - 6, w * 0.7f, w * 0.16f, Rgba::Hex("#f0e6d8"));
  c.Ellipse(x, y - 12, w * 0.45f, w * 0.12f, food);
  c.Circle(x - w * 0.22f, y - 18, w * 0.09f, Rgba::Hex("#8cc879"));
  c.Circle(x + w * 0.22f, y - 16, w * 0.08f, Rgba::Hex("#ffc94d"));
}

// `y` is the table's top edge. Called after the figures, it hides the part of them behind its 60
// units of height, so they appear to sit at it.
void DiningTable(Canvas& c, float y) {
  c.Shadow(Path::RoundRect(40, y, 670, 60, 20), 0, 16, 20, Rgba{0, 0, 0, 80});
  c.RoundRect(40, y, 670, 60, 20,
              Paint::Linear({0, y}, Rgba::Hex("#c89668"), {0, y + 60}, Rgba::Hex("#9b6d4b")));
  for (int i = 0; i < 4; ++i) {
    // Plates land at x 130, 295, 460 and 625, inside the table's span of 40 to 710.
    float x = 130 + i * 165.f;
    c.Ellipse(x, y + 8, 56, 16, pal::kWhite);
    c.Ellipse(x, y + 6, 40, 10, i % 2 ? Rgba::Hex("#ffb36b") : Rgba::Hex("#8cc879"));
  }
  // Spans x 330 to 420, centred on 375, and reaches 10 below the table's top edge so that it
  // stands on the table. The steam begins 10 above its rim.
  c.RoundRect(330, y - 40, 90, 50, 20, Rgba::Hex("#ee7e6a"));  // the pot in the middle
  for (int k = 0; k < 2; ++k)
    c.Stroke(Path()
                 .MoveTo({360.f + k * 30, y - 50})
                 .CubicTo({350.f + k * 30, y - 90}, {380.f + k * 30, y - 110},
                          {365.f + k * 30, y - 150}),
             8, Rgba{255, 255, 255, 120});
}

// Numbers 1 to 5 have their own scene and any other number falls to the last one, so the switch
// itself never rejects a brother.
plat::Result<Canvas> Neet(int b) {
  switch (b) {
    case 1: {  // ren: the family at one table, and he is glad of it
      Canvas c = StoryBackground(2);
      Evening(c);
      // The two at the sides are smaller but stand higher up, so the heads line up: 1020 - 355 =
      // 665 here and 1240 - 582 = 658 for the one in front. He is drawn after them, and the table
      // after all three.
      LARK_TRY_FIGURE(Figure(c, 2, 130, 1020, 0.5f, {2, 1, 1}));
      LARK_TRY_FIGURE(Figure(c, 6, 620, 1020, 0.5f, {1, 5, 1}, true));
      LARK_TRY_FIGURE(Figure(c, 1, 375, 1240, 0.82f, {2, 2, 2, "Happy"}));
      DiningTable(c, 1000);
      Hearts(c, 11, Rgba::Hex("#ff8fa3"));
      Vignette(c, 0.3f);
      return c;
    }
    case 2: {  // sho: the family kitchen is his stage
      Canvas c = StoryBackground(6);
      Evening(c);
      LARK_TRY_FIGURE(Figure(c, 2, 400, 1290, 0.88f, {2, 2, 2, "Happy"}));
      Dish(c, 200, 1110, 120, Rgba::Hex("#ffb36b"));
      Sparkles(c, 10, 21, Rgba::Hex("#fff3c4"), 300, 900);
      Vignette(c, 0.3f);
      return c;
    }
    case 3: {  // tai: coach of the neighbourhood's children
      Canvas c = StoryBackground(4);
      // A stronger sunset takes the place of Evening here, laid before the crowd and the figure so
      // that neither is tinted.
      c.Wash(Paint::Linear({0, 0}, Rgba::Hex("#ff9f6e", 80), {0, 1334}, Rgba::Hex("#7a4f8f", 40)));
      Crowd(c, 1180, 150, Rgba::Hex("#6a5a7a", 200), 31, 5);
      LARK_TRY_FIGURE(Figure(c, 3, 375, 1290, 0.85f, {2, 2, 3, "Happy"}));
      // A ball at his feet: the dark star on the white disc is all that marks it as one.
      c.Circle(620, 1220, 44, pal::kWhite);
      c.Fill(Path::Star(620, 1220, 26, 14, 5), Rgba::Hex("#4a3b34"));
      Sparkles(c, 8, 32, Rgba::Hex("#fff3c4"), 200, 700);
      Vignette(c, 0.3f);
      return c;
    }
    case 4: {  // yuu: a story read aloud to the family
      Canvas c = StoryBackground(2);
      Evening(c);
      c.Glow(560, 600, 260, Rgba::Hex("#ffe7a3", 90));
      LARK_TRY_FIGURE(Figure(c, 1, 140, 1060, 0.5f, {6, 1, 1}));
      LARK_TRY_FIGURE(Figure(c, 5, 640, 1060, 0.5f, {3, 6, 1}, true));
      LARK_TRY_FIGURE(Figure(c, 4, 375, 1290, 0.85f, {2, 5, 1, "Breath"}));
      // The open book in his hands.
      Path book;
      // The outline runs along the top edge from left to right and back along the bottom, dipping
      // at x 375 in both directions so the spine falls in the middle of two pages 105 wide. It is
      // drawn after the figure, so it lies in front of him.
      book.MoveTo({270, 1010}).QuadTo({320, 980}, {375, 1000}).QuadTo({430, 980}, {480, 1010});
      book.LineTo({480, 1110})
          .QuadTo({430, 1080}, {375, 1100})
          .QuadTo({320, 1080}, {270, 1110})
          .Close();
      c.Shadow(book, 0, 10, 12, Rgba{0, 0, 0, 80});
      c.Fill(book, Paint::Linear({270, 0}, Rgba::Hex("#fffaf0"), {480, 0}, Rgba::Hex("#efe4d0")));
      c.Line({375, 1000}, {375, 1100}, 3, Rgba::Hex("#c9b89a"));
      // Lines of writing, 18 apart. Their outer ends are 5 lower than the inner ones, following
      // the slope of the pages away from the spine.
      for (int i = 0; i < 4; ++i) {
        c.Line({290, 1025.f + i * 18}, {360, 1020.f + i * 18}, 3, Rgba::Hex("#b9a88a"));
        c.Line({390, 1020.f + i * 18}, {460, 1025.f + i * 18}, 3, Rgba::Hex("#b9a88a"));
      }
      Sparkles(c, 10, 41, Rgba::Hex("#fff3c4"), 700, 1000);
      Vignette(c, 0.3f);
      return c;
    }
    case 5: {  // mei: loved as he is, without the glitter
      Canvas c = StoryBackground(2);
      Evening(c);
      LARK_TRY_FIGURE(Figure(c, 3, 130, 1080, 0.55f, {2, 1, 2}));
      LARK_TRY_FIGURE(Figure(c, 4, 620, 1080, 0.55f, {2, 1, 1}, true));
      LARK_TRY_FIGURE(Figure(c, 5, 375, 1290, 0.86f, {2, 1, 1, "Happy", "cheek"}));
      Hearts(c, 51, Rgba::Hex("#ffad33"));
      Vignette(c, 0.3f);
      return c;
    }
    default: {  // aki: the family's year drawn into a picture book
      Canvas c = StoryBackground(8);
      Evening(c);
      LARK_TRY_FIGURE(Figure(c, 6, 330, 1290, 0.85f, {2, 1, 1, "Breath", "cheek"}));
      Path page = Path::RoundRect(420, 960, 300, 220, 12);
      c.Shadow(page, 0, 12, 14, Rgba{0, 0, 0, 90});
      c.Fill(page, Rgba::Hex("#fffaf0"));
      c.Line({570, 960}, {570, 1180}, 3, Rgba::Hex("#d9c8a8"));
      for (int i = 0; i < 6; ++i) {
        // Integer division puts three brothers on each page: x is 460, 504, 548 on the left and
        // 610, 654, 698 on the right. With bodies 28 wide, none touches the spine at 570.
        float x = 460 + (i % 3) * 44.f + (i / 3) * 150, y = 1060;
        c.Circle(x, y - 30, 14, Rgba::Hex("#ffe4d2"));
        c.RoundRect(x - 14, y - 16, 28, 40, 10, Characters()[static_cast<size_t>(i)].color);
      }
      c.Fill(Path::Heart(500, 1140, 30), Rgba::Hex("#ff8fa3"));
      // Crayons in the first five colours, each tilted about its own centre: a 16 by 60 bar
      // starting at 430, 1210 has its middle at 438, 1240.
      for (int i = 0; i < 5; ++i)
        c.Fill(Path::Rect(430 + i * 28.f, 1210, 16, 60).Rotated(-20, {438 + i * 28.f, 1240}),
               Characters()[static_cast<size_t>(i)].color);
      Vignette(c, 0.3f);
      return c;
    }
  }
}

// Follows the same rule as Neet: 1 to 5 are named cases and everything else gets the last scene.
plat::Result<Canvas> Star(int b) {
  switch (b) {
    case 1: {  // ren: the children's favourite on television
      Canvas c(750, 1334);
      Sky(c, Rgba::Hex("#7fd0ff"), Rgba::Hex("#c8f0ff"), Rgba::Hex("#fff6d8"), 0.6f);
      // Seven stars zigzag between y 260 and 340. There are six colours, so the index wraps and
      // the seventh star repeats the first.
      for (int i = 0; i < 7; ++i) {
        float x = 60 + i * 105.f;
        c.Fill(Path::Star(x, 260 + (i % 2) * 80, 46, 20),
               Characters()[static_cast<size_t>(i % 6)].color.Scaled(1.15f));
      }
      Hills(c, 900, 30, 0.3f, Rgba::Hex("#8fd07a"), 2);
      c.Rect(0, 980, 750, 354,
             Paint::Linear({0, 980}, Rgba::Hex("#ffd98a"), {0, 1334}, Rgba::Hex("#ffb36b")));
      Beam(c, {80, 0}, 60, 16, 1200, Rgba::Hex("#ffffff", 70));
      Beam(c, {670, 0}, 120, 16, 1200, Rgba::Hex("#ffffff", 70));
      LARK_TRY_FIGURE(Figure(c, 1, 375, 1290, 0.88f, {2, 2, 3, "Jump"}));
      // A studio camera watching.
      c.RoundRect(590, 1060, 150, 100, 18, Rgba::Hex("#3d4a54"));
      c.Circle(600, 1110, 40, Rgba::Hex("#2a333a"));
      c.Circle(600, 1110, 22, Rgba::Hex("#6fb7a4"));
      c.Rect(650, 1160, 16, 174, Rgba::Hex("#3d4a54"));
      Confetti(c, 12);
      Vignette(c, 0.2f);
      return c;
    }
    case 2: {  // sho: chef of his own restaurant
      Canvas c = StoryBackground(10);
      c.Wash(Rgba::Hex("#3a2a24", 50));
      c.Glow(375, 600, 500, Rgba::Hex("#ffd98a", 70));
      // Held in constants because the figure and the hat must use the same values; changing one
      // alone would lift the hat off his head.
      const float scale = 0.88f, ground = 1290;
      LARK_TRY_FIGURE(Figure(c, 2, 375, ground, scale, {2, 1, 1, "Breath"}));
      // His chef's hat.
      const float hy = HeadY(ground, scale) - 150 * scale;
      // One path for all four parts, so they share one shadow and one gradient. The gradient runs
      // from hy - 110, the top of the middle puff (centre hy - 40, radius 70), to hy + 70, the
      // bottom of the band.
      Path hat;
      hat.Append(Path::Ellipse(375, hy - 40, 120, 70));
      hat.Append(Path::Ellipse(300, hy - 10, 60, 50));
      hat.Append(Path::Ellipse(450, hy - 10, 60, 50));
      hat.Append(Path::RoundRect(275, hy, 200, 70, 12));
      c.Shadow(hat, 0, 6, 10, Rgba{0, 0, 0, 60});
      c.Fill(hat, Paint::Linear({0, hy - 110}, pal::kWhite, {0, hy + 70}, Rgba::Hex("#e8e4de")));
      // The dish he is proud of.
      Dish(c, 375, 1130, 170, Rgba::Hex("#d9604e"));
      Sparkles(c, 14, 22, Rgba::Hex("#fff3c4"), 200, 1100);
      Vignette(c, 0.3f);
      return c;
    }
    case 3: {  // tai: through the tape at the end of a marathon
      Canvas c(750, 1334);
      Sky(c, Rgba::Hex("#5fb2ec"), Rgba::Hex("#bfe5fb"), Rgba::Hex("#f0fbff"), 0.5f);
      Cloud(c, 180, 220, 1.3f, pal::kWhite, Rgba::Hex("#dce9f5"));
      Building(c, -10, 880, 220, 420, Rgba::Hex("#e8d9c4"), false, Rgba{0, 0, 0, 0}, 61);
      Building(c, 560, 880, 220, 460, Rgba::Hex("#d6e0e6"), false, Rgba{0, 0, 0, 0}, 62);
      // The road and the two pavements share their slanting edges, so together they fill the
      // ground from y 880 to the bottom with no gap. A corner moved in one must move in its
      // neighbour.
      c.Fill(Path::Polygon({{250, 880}, {500, 880}, {750, 1334}, {0, 1334}}), Rgba::Hex("#8d8f94"));
      c.Fill(Path::Polygon({{0, 880}, {250, 880}, {0, 1334}}), Rgba::Hex("#cfc8be"));
      c.Fill(Path::Polygon({{500, 880}, {750, 880}, {750, 1334}}), Rgba::Hex("#cfc8be"));
      Crowd(c, 960, 150, Rgba::Hex("#7a7fa0"), 63, 10);
      // The finish arch.
      c.Rect(40, 420, 30, 520, Rgba::Hex("#ee7e6a"));
      // The posts mirror each other about x 375 and start at 420, inside the crossbar that spans
      // 380 to 470; the bar is drawn next and covers their tops.
      c.Rect(680, 420, 30, 520, Rgba::Hex("#ee7e6a"));
      c.RoundRect(30, 380, 690, 90, 20, Rgba::Hex("#ee7e6a"));
      Sign(c, "ゴール", 375, 425, 56, pal::kWhite, Rgba::Hex("#b5523c"));
      LARK_TRY_FIGURE(Figure(c, 3, 375, 1290, 0.86f, {2, 2, 3, "Happy", "", true}));
      // The tape, drawn over him in two halves that stop at x 330 and 420, leaving it parted
      // around his middle at 375.
      c.Stroke(Path().MoveTo({0, 960}).QuadTo({250, 940}, {330, 860}), 12, pal::kWhite);
      c.Stroke(Path().MoveTo({750, 960}).QuadTo({500, 940}, {420, 860}), 12, pal::kWhite);
      Confetti(c, 64);
      Vignette(c, 0.2f);
      return c;
    }
    case 4: {  // yuu: a literary prize in a hall
      Canvas c = StoryBackground(13);
      LARK_TRY_FIGURE(Figure(c, 4, 375, 1200, 0.8f, {2, 1, 1, "Breath", "cheek"}));
      // The trophy, a book of gold.
      c.Glow(560, 900, 160, Rgba::Hex("#fff3c4", 120));
      // The stem runs 10 into both the base and the cup, which are painted after it and hide the
      // joins.
      c.Rect(540, 940, 40, 90, Rgba::Hex("#c99a2e"));
      c.RoundRect(510, 1020, 100, 30, 8, Rgba::Hex("#8a6a2a"));
      c.Fill(Path::Polygon({{500, 860}, {620, 860}, {600, 950}, {520, 950}}),
             Paint::Linear({500, 0}, Rgba::Hex("#ffe28a"), {620, 0}, Rgba::Hex("#d9a832")));
      c.Fill(Path::Star(560, 900, 26, 11), pal::kWhite);
      Sparkles(c, 20, 42, Rgba::Hex("#fff3c4"), 150, 1000);
      return c;
    }
    case 5: {  // mei: on the runway, cameras flashing
      Canvas c(750, 1334);
      c.VerticalGradient(Rgba::Hex("#1c1433"), Rgba::Hex("#4a1f5a"));
      Beam(c, {375, 0}, 90, 24, 1300, Rgba::Hex("#ffe0f0", 80));
      c.Fill(Path::Polygon({{300, 700}, {450, 700}, {700, 1334}, {50, 1334}}),
             Paint::Linear({0, 700}, Rgba::Hex("#6a4a7a"), {0, 1334}, Rgba::Hex("#d9b0e0")));
      Dice d(71);
      for (int i = 0; i < 16; ++i) {
        // Odd flashes go to the left edge and even ones to the right, leaving x 140 to 610 clear
        // for the figure in the middle.
        float x = i % 2 ? d.Range(0, 140) : d.Range(610, 750), y = d.Range(700, 1250);
        c.Glow(x, y, 70, Rgba::Hex("#ffffff", 160));
        c.Fill(Path::Star(x, y, 16, 3, 4), pal::kWhite);
      }
      Crowd(c, 1334, 180, Rgba::Hex("#2a1f3a"), 72, 4);
      LARK_TRY_FIGURE(Figure(c, 5, 375, 1230, 0.84f, {2, 1, 2, "Happy"}));
      Sparkles(c, 16, 73, Rgba::Hex("#ffe0a0"), 150, 900);
      Vignette(c, 0.3f);
      return c;
    }
    default: {  // aki: his first exhibition
      Canvas c(750, 1334);
      Room(c, Rgba::Hex("#f6f3ee"), Rgba::Hex("#cdb89c"), 960);
      // Each row is x, y, width and height. Frame i takes colours 2i and 2i + 1, so three frames
      // use all six brothers, and a fourth would read past the end.
      const float frames[][4] = {{40, 220, 200, 260}, {290, 160, 180, 220}, {510, 230, 200, 250}};
      for (int i = 0; i < 3; ++i) {
        const float* f = frames[i];
        c.Shadow(Path::Rect(f[0], f[1], f[2], f[3]), 4, 10, 12, Rgba{0, 0, 0, 70});
        c.Rect(f[0], f[1], f[2], f[3], Rgba::Hex("#b78358"));
        // The wooden border is 12 on each side, hence 24 off the width and height.
        c.Rect(f[0] + 12, f[1] + 12, f[2] - 24, f[3] - 24,
               Paint::Linear(
                   {f[0], f[1]}, Characters()[static_cast<size_t>(i * 2)].color.Scaled(1.4f),
                   {f[0] + f[2], f[1] + f[3]}, Characters()[static_cast<size_t>(i * 2 + 1)].color));
        c.Circle(f[0] + f[2] * 0.4f, f[1] + f[3] * 0.4f, f[2] * 0.18f, Rgba{255, 255, 255, 150});
        c.Glow(f[0] + f[2] / 2, f[1] - 20, 120, Rgba::Hex("#fff3c4", 70));
      }
      Crowd(c, 1000, 170, Rgba::Hex("#b9ada0", 200), 81, 6);
      LARK_TRY_FIGURE(Figure(c, 6, 375, 1290, 0.86f, {2, 1, 1, "Breath", "cheek"}));
      Sparkles(c, 12, 82, Rgba::Hex("#ffd98a"), 150, 900);
      Vignette(c, 0.2f);
      return c;
    }
  }
}

}  // namespace

// Only 1 selects the home ending; any other value gives the Star one.
plat::Result<Canvas> Still(int brother, int ending) {
  return ending == 1 ? Neet(brother) : Star(brother);
}

// Unlike the stills, this needs a number from 1 to 6, because the colour is looked up before
// anything is drawn. The wash, the lines, the glow and the figure all centre on x 520, leaving the
// left side for the name.
plat::Result<Canvas> Cutin(int brother) {
  const Rgba col = Brother(brother).color;
  Canvas c(750, 420);
  c.Wash(Paint::Radial({520, 200}, 520, col.Scaled(1.45f), col.Scaled(0.8f)));
  // Speed lines bursting from behind him.
  Dice d(static_cast<uint32_t>(brother) * 13);
  for (int i = 0; i < 40; ++i) {
    // Lines start 140 from the centre and end 300 to 700 away, so the longer ones run off the
    // canvas. The angle is drawn in degrees and turned into radians for cos and sin.
    float a = d.Range(0, 360), len = d.Range(300, 700), w = d.Range(4, 14);
    float rad = a * 3.14159265f / 180;
    Pt from{520 + std::cos(rad) * 140, 200 + std::sin(rad) * 140};
    c.Line(from, {520 + std::cos(rad) * len, 200 + std::sin(rad) * len}, w,
           Rgba{255, 255, 255, 70});
  }
  c.Glow(520, 200, 260, Rgba{255, 255, 255, 110});
  Expression e{2, brother % 2 ? 2 : 1, 1, "Breath", brother % 2 ? "" : "cheek"};
  // The ground is 865, far below the 420 high canvas, so only the upper body shows. The head comes
  // to 865 - 674.5 = 190.5, close to the glow's centre at 200.
  if (auto r = Figure(c, brother, 520, 200 + 700 * 0.95f, 0.95f, e); !r)
    return plat::Fail(r.error());
  // A band with his name at the left.
  c.Fill(Path::Polygon({{0, 290}, {380, 250}, {400, 340}, {0, 380}}), Rgba{255, 255, 255, 230});
  // The name's result is dropped on purpose of the cast below: if the text cannot be drawn, the
  // cut-in is still returned, whereas a failed figure ends it.
  Canvas::TextStyle st;
  st.size = 54;
  st.paint = col.Scaled(0.7f);
  st.outline = 0;
  (void)c.TextCentred(Brother(brother).name, 190, 312, st);
  c.Fill(Path::Star(80, 120, 46, 20), Rgba{255, 255, 255, 230});
  c.Fill(Path::Star(150, 190, 24, 10), Rgba{255, 255, 255, 200});
  // Thin frames top and bottom, as the shot of a film.
  c.Rect(0, 0, 750, 10, col.Scaled(0.6f));
  // Starts at 410 so its 10 units end exactly on the canvas's lower edge.
  c.Rect(0, 410, 750, 10, col.Scaled(0.6f));
  return c;
}

}  // namespace Lark::art
