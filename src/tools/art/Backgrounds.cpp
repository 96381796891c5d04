/*
 * Paints the story backgrounds, 750 by 1334 pixels each, and a wide 2048 by 894 panorama in three
 * times of day. StoryBackground looks a number up in a table of scene functions, and Panorama does
 * its own drawing from a period index. A scene function creates a canvas, paints it from back to
 * front with the shared kit and raw shapes, and returns it. There are no layers to reorder
 * afterwards, so the order of the calls alone decides what covers what. The scenes share no
 * changing state, and coordinates are fixed pixels, so objects that touch must be moved together.
 */
#include "tools/art/Backgrounds.h"

#include <algorithm>
#include <cmath>

#include "tools/art/ArtKit.h"
#include "tools/art/CharacterArt.h"

namespace Lark::art {

using namespace kit;

namespace {

// Float copies of the portrait size, used as gradient ends and as limits for random positions. The
// canvases are built from the literals 750 and 1334, so changing these two does not resize a
// picture. Panorama has its own size and does not use them.
constexpr float W = 750, H = 1334;

// 01 / 05: the family's house, by day or at dusk.
Canvas HouseScene(bool dusk) {
  // One layout serves both times of day. The branch below swaps only the sky, sun and clouds.
  // After that, dusk works through the shade factor, the hill tint, the lit windows and the two
  // extra layers at the end.
  Canvas c(750, 1334);
  if (dusk) {
    Sky(c, Rgba::Hex("#5a4f8f"), Rgba::Hex("#ff9f73"), Rgba::Hex("#ffd2a0"), 0.55f);
    Sun(c, 590, 700, 60, Rgba::Hex("#ffb36b"));
    Cloud(c, 180, 300, 1.2f, Rgba::Hex("#ffc6a8"), Rgba::Hex("#c98aa0"));
    Cloud(c, 560, 200, 0.9f, Rgba::Hex("#ffbda0"), Rgba::Hex("#b9809a"));
  } else {
    Sky(c, Rgba::Hex("#6fb8ee"), Rgba::Hex("#bfe4fb"), Rgba::Hex("#eef8ff"), 0.6f);
    Sun(c, 620, 150, 46, Rgba::Hex("#fff3c0"));
    Cloud(c, 170, 230, 1.3f, pal::kWhite, Rgba::Hex("#dce9f5"));
    Cloud(c, 520, 380, 0.9f, pal::kWhite, Rgba::Hex("#dce9f5"));
  }
  // Written once so the daytime colours need no second set for dusk. The name plate, its text and
  // the pale stripe on the road are left unscaled and keep their full brightness.
  const float shade = dusk ? 0.8f : 1.0f;
  Hills(c, 760, 30, 0.6f,
        Rgba::Hex("#9dcf7d").Scaled(shade).Mix(Rgba::Hex("#ff9f73"), dusk ? 0.15f : 0), 2);
  Tree(c, 90, 900, 360, Rgba::Hex("#5fae55").Scaled(shade));
  Tree(c, 690, 880, 300, Rgba::Hex("#6cb85a").Scaled(shade));
  // The house stands at 930 while the garden wall covers 880 to 970 and is painted later. The wall
  // therefore hides the foot of the house and makes it sit behind the garden.
  House(c, 150, 930, 450, Rgba::Hex("#f6efe4").Scaled(shade), Rgba::Hex("#55647e").Scaled(shade),
        dusk);
  // The garden wall with its gate and the family's name plate.
  c.Rect(0, 880, 750, 90,
         Paint::Linear({0, 880}, Rgba::Hex("#d9cdbd").Scaled(shade), {0, 970},
                       Rgba::Hex("#bcae9c").Scaled(shade)));
  // Joints every 100 pixels, from x 0 to 700. They come before the gate, which covers the one at
  // 400.
  for (int i = 0; i < 8; ++i)
    c.Line({i * 100.f, 880}, {i * 100.f, 970}, 3, Rgba::Hex("#a89886").Scaled(shade));
  // The gate starts at 850, 30 pixels above the wall, and ends level with it at 970. The inner
  // panel is inset by 18 at the sides and top only, so it reaches the ground.
  c.Rect(300, 850, 150, 120, Rgba::Hex("#6d5444").Scaled(shade));
  c.Rect(318, 868, 114, 102, Rgba::Hex("#8a6a54").Scaled(shade));
  // The plate's middle is 460 + 40 = 500 across and 900 + 20 = 920 down, which is the centre given
  // to the text. Move both together.
  c.RoundRect(460, 900, 80, 40, 6, Rgba::Hex("#f6f1e8"));
  Sign(c, "朝霧", 500, 920, 24, pal::kInk);
  Bush(c, 120, 970, 220, Rgba::Hex("#5fae55").Scaled(shade));
  Bush(c, 640, 970, 200, Rgba::Hex("#5fae55").Scaled(shade));
  // The road in front.
  c.Rect(0, 970, 750, 364,
         Paint::Linear({0, 970}, Rgba::Hex("#b9b3ad").Scaled(shade), {0, H},
                       Rgba::Hex("#8f8a86").Scaled(shade)));
  c.Rect(0, 1100, 750, 10, Rgba::Hex("#f2eee8", 200));
  if (dusk) {
    // The tint begins with alpha 0 at the top and reaches 60 at the bottom, so the sky keeps its
    // own colours while the ground turns violet. It has to follow the rest of the scene to tint
    // all of it.
    c.Wash(Paint::Linear({0, 0}, Rgba::Hex("#ff9f6e", 0), {0, H}, Rgba::Hex("#7a4f8f", 60)));
    c.Fill(Path::Polygon({{300, 970}, {600, 970}, {750, 1250}, {520, 1250}}), Rgba{40, 20, 60, 40});
  }
  return c;
}

// 02: the living room, sunlight on the floor.
Canvas LivingRoom() {
  Canvas c(750, 1334);
  Room(c, Rgba::Hex("#f4e9d8"), Rgba::Hex("#c99a6b"), 900);
  Window(c, 170, 170, 410, 420, Rgba::Hex("#7cc2f0"), Rgba::Hex("#dff2ff"), true,
         Rgba::Hex("#e9a07a"));
  // The patch of light starts on the floor line at 900 with the window's own width, 170 to 580,
  // and widens towards the viewer. It is painted before the furniture, so sofa, rug and table lie
  // over it, and its low alpha lets the floor show through.
  c.Fill(Path::Polygon({{170, 900}, {580, 900}, {690, 1334}, {60, 1334}}),
         Rgba::Hex("#fff6d8", 60));
  Shelf(c, 600, 520, 130, 380, 7);
  Plant(c, 70, 900, 260);
  Sofa(c, 120, 690, 510, Rgba::Hex("#e0876e"));
  c.Ellipse(380, 1090, 330, 90, Rgba::Hex("#e9d6b8"));  // the rug
  c.Ellipse(380, 1090, 290, 70, Rgba::Hex("#f3e4c8"));
  // The cup and the magazine below are placed by hand to end at about the table's y of 1000 (986 +
  // 16 and 984 + 16), within its width of 250 to 510. They do not follow if the table moves.
  Table(c, 250, 1000, 260, Rgba::Hex("#a5734d"));
  c.RoundRect(300, 986, 40, 16, 6, pal::kWhite);   // a cup
  c.Rect(390, 984, 70, 16, Rgba::Hex("#7aa6c9"));  // a magazine
  Vignette(c, 0.25f);
  return c;
}

// 03: a town street, wires overhead.
Canvas Street() {
  Canvas c(750, 1334);
  Sky(c, Rgba::Hex("#79c0f0"), Rgba::Hex("#cfeafb"), Rgba::Hex("#eef7fd"), 0.55f);
  Cloud(c, 560, 160, 1.1f, pal::kWhite, Rgba::Hex("#dbe8f3"));
  Building(c, -20, 900, 240, 520, Rgba::Hex("#e8d9c4"), false, Rgba::Hex("#e07a5f"), 3);
  Building(c, 530, 900, 260, 600, Rgba::Hex("#d6e0e6"), false, Rgba::Hex("#6fb7a4"), 5);
  Building(c, 220, 900, 150, 300, Rgba::Hex("#f0e4d0"), false, Rgba{0, 0, 0, 0}, 9);
  Building(c, 370, 900, 160, 360, Rgba::Hex("#e4d2d8"), false, Rgba::Hex("#ffc94d"), 11);
  Sign(c, "喫茶", 100, 700, 34, pal::kWhite, Rgba::Hex("#b5523c"));
  // The road narrowing towards the back.
  c.Fill(Path::Polygon({{300, 900}, {450, 900}, {750, 1334}, {0, 1334}}), Rgba::Hex("#8d8f94"));
  // The two pavements share their slanted edges with the road, from (300, 900) to (0, 1334) and
  // from (450, 900) to (750, 1334). Together the three shapes fill the ground exactly, so a corner
  // moved in one must be moved in the other.
  c.Fill(Path::Polygon({{0, 900}, {300, 900}, {0, 1334}}), Rgba::Hex("#d7cfc4"));
  c.Fill(Path::Polygon({{450, 900}, {750, 900}, {750, 1334}}), Rgba::Hex("#d7cfc4"));
  // Five dashes of the centre line, each covering a tenth of the way along the road and followed
  // by a gap of the same share.
  for (int i = 0; i < 5; ++i) {
    float t0 = i / 5.f, t1 = t0 + 0.1f;
    // Squaring t crowds the dashes near the horizon and stretches them close to the viewer. The
    // first runs from 900 to about 904, the last (t 0.8 to 0.9) from about 1178 to 1252. The 434
    // is the road's height, 1334 - 900.
    auto at = [](float t) { return 900 + 434 * t * t; };
    // Half the width also grows with t: 6 pixels at the far end of the first dash, 6 + 0.9 * 12 =
    // 16.8 at the near end of the last.
    c.Fill(Path::Polygon({{375 - 6 - t0 * 10, at(t0)},
                          {375 + 6 + t0 * 10, at(t0)},
                          {375 + 6 + t1 * 12, at(t1)},
                          {375 - 6 - t1 * 12, at(t1)}}),
           Rgba::Hex("#f4f1ea"));
  }
  // The nearer pole stands lower and is taller. The tops are at 1000 - 700 = 300 and 930 - 560 =
  // 370, and the wires below are fitted to them.
  UtilityPole(c, 240, 1000, 700, Rgba::Hex("#8e8a84"));
  UtilityPole(c, 560, 930, 560, Rgba::Hex("#8e8a84"));
  // Three wires, each one continuous stroke that passes x 240 and x 560, where the poles stand.
  // The first crosses them at 330 and 400, 30 pixels under each top. The spacing shrinks from 22
  // at the near pole to 18 at the far one, and both ends lie outside the picture so no loose end
  // shows.
  for (int k = 0; k < 3; ++k) {
    c.Stroke(Path()
                 .MoveTo({-20, 340.f + k * 22})
                 .QuadTo({120, 380.f + k * 22}, {240, 330.f + k * 22})
                 .QuadTo({400, 390.f + k * 20}, {560, 400.f + k * 18})
                 .QuadTo({660, 420.f + k * 16}, {780, 380.f + k * 18}),
             2.5f, Rgba::Hex("#4a4a4a", 200));
  }
  Vignette(c, 0.18f);
  return c;
}

// 04: the park.
Canvas Park() {
  Canvas c(750, 1334);
  Sky(c, Rgba::Hex("#74bdf0"), Rgba::Hex("#c9e9fb"), Rgba::Hex("#f2fbff"), 0.55f);
  Cloud(c, 200, 200, 1.2f, pal::kWhite, Rgba::Hex("#dce9f5"));
  Cloud(c, 600, 320, 0.8f, pal::kWhite, Rgba::Hex("#dce9f5"));
  Hills(c, 700, 40, 1.8f, Rgba::Hex("#8cc879"), 2);
  for (int i = 0; i < 4; ++i)
    Tree(c, 60 + i * 210.f, 780 + (i % 2) * 30, 300 + (i % 2) * 60, Rgba::Hex("#5aa852"));
  // The edge of the grass moves between 800 and 840. Dividing x by 120 makes one wave about 754
  // pixels long, so nearly one whole wave fits the width.
  c.FillBelow([](float x) { return 820 + 20 * std::sin(x / 120); },
              Paint::Linear({0, 820}, Rgba::Hex("#8fd07a"), {0, H}, Rgba::Hex("#5fa652")));
  // A sandy path winding forward.
  Path path;
  // One closed outline built over two statements: down the right side, across the bottom, then
  // back up the left side. The path is 30 pixels wide at the top and 320 at the bottom, which
  // gives it depth.
  path.MoveTo({330, 830}).CubicTo({300, 950}, {560, 1050}, {480, 1334}).LineTo({160, 1334});
  path.CubicTo({300, 1080}, {170, 960}, {300, 830}).Close();
  c.Fill(path, Paint::Linear({0, 830}, Rgba::Hex("#ecdcb8"), {0, H}, Rgba::Hex("#d9c292")));
  // A slide and a bench.
  c.Stroke(Path().MoveTo({560, 900}).LineTo({560, 740}).LineTo({620, 740}).LineTo({620, 900}), 10,
           Rgba::Hex("#e07a5f"));
  c.Stroke(Path().MoveTo({620, 750}).QuadTo({690, 800}, {720, 900}), 22, Rgba::Hex("#ffc94d"));
  c.RoundRect(70, 930, 200, 18, 6, Rgba::Hex("#a5734d"));
  c.RoundRect(70, 890, 200, 16, 6, Rgba::Hex("#b78358"));
  c.Rect(90, 948, 10, 40, Rgba::Hex("#5e4535"));
  c.Rect(240, 948, 10, 40, Rgba::Hex("#5e4535"));
  // Each flower gets its own Dice, seeded by its number, so adding or removing flowers leaves the
  // others where they were. Every third one is pink, starting with the first.
  for (int i = 0; i < 30; ++i) {
    Dice d(i + 40);
    float x = d.Range(0, W), y = d.Range(980, 1320);
    c.Circle(x, y, 4, i % 3 ? Rgba::Hex("#ffffff", 220) : Rgba::Hex("#ffd6e0", 230));
  }
  Vignette(c, 0.15f);
  return c;
}

// 06: the kitchen.
Canvas Kitchen() {
  Canvas c(750, 1334);
  // The heights stack without gaps: wall tiles from 560 to 820, worktop to 860, base cupboards to
  // 980, where the floor begins. A change to one of these moves the joins of its neighbours.
  Room(c, Rgba::Hex("#eef1e8"), Rgba::Hex("#d8c7ae"), 980);
  // Tiles behind the worktop.
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 12; ++x)
      c.RoundRect(x * 64.f + (y % 2) * 32 - 32, 560 + y * 44.f, 60, 40, 4,
                  Rgba::Hex("#dfeee9").Mix(Rgba::Hex("#cfe3dc"), (x + y) % 2 * 0.5f));
  Window(c, 420, 200, 260, 260, Rgba::Hex("#8fcbf2"), Rgba::Hex("#e6f6ff"), false, Rgba{});
  // Wall cupboards and the worktop.
  c.Shadow(Path::Rect(20, 120, 360, 260), 0, 10, 16, Rgba{0, 0, 0, 60});
  c.Rect(20, 120, 360, 260, Rgba::Hex("#f2e6d4"));
  c.Line({200, 120}, {200, 380}, 4, Rgba::Hex("#d8c7ae"));
  // The two handles sit 22 pixels either side of the door line at x 200, one for each door.
  c.RoundRect(170, 240, 8, 40, 4, Rgba::Hex("#b8a488"));
  c.RoundRect(222, 240, 8, 40, 4, Rgba::Hex("#b8a488"));
  c.Shadow(Path::Rect(0, 820, 750, 40), 0, 10, 16, Rgba{0, 0, 0, 70});
  c.Rect(0, 820, 750, 40,
         Paint::Linear({0, 820}, Rgba::Hex("#f7f3ee"), {0, 860}, Rgba::Hex("#d9d2c8")));
  c.Rect(0, 860, 750, 120, Rgba::Hex("#e9dcc8"));
  // Five fronts, 140 wide at a step of 150, leave a 10 pixel gap between doors. The last one ends
  // at 748, just inside the picture.
  for (int i = 0; i < 5; ++i) c.Rect(8 + i * 150.f, 870, 140, 104, Rgba::Hex("#f2e6d4"));
  // A pot steaming on the stove, a kettle, hanging ladles.
  c.RoundRect(90, 700, 180, 120, 24,
              Paint::Linear({90, 0}, Rgba::Hex("#ee7e6a"), {270, 0}, Rgba::Hex("#c9584a")));
  // The lid is 10 pixels wider than the pot on each side and overlaps its top edge by 10, so no
  // wall shows between them.
  c.RoundRect(80, 690, 200, 20, 10, Rgba::Hex("#d9604e"));
  c.Circle(180, 682, 12, Rgba::Hex("#5a4a40"));
  // Three copies of one curve, 40 pixels apart, starting at x 140, 180 and 220, all above the pot.
  // They begin at 660, clear of the lid's knob, and alpha 110 lets the tiles show through.
  for (int k = 0; k < 3; ++k) {
    Path steam;
    steam.MoveTo({140.f + k * 40, 660})
        .CubicTo({120.f + k * 40, 620}, {170.f + k * 40, 590}, {150.f + k * 40, 540});
    c.Stroke(steam, 10, Rgba{255, 255, 255, 110});
  }
  c.RoundRect(560, 740, 110, 80, 30, Rgba::Hex("#9fb6c9"));
  c.Stroke(Path().ArcTo({615, 740}, 40, 30, 180, 360), 8, Rgba::Hex("#5c6e7e"));
  for (int i = 0; i < 3; ++i) {
    c.Line({440.f + i * 36, 520}, {440.f + i * 36, 640}, 5, Rgba::Hex("#8d8f94"));
    c.Ellipse(440.f + i * 36, 650, 14, 10, Rgba::Hex("#8d8f94"));
  }
  Vignette(c, 0.2f);
  return c;
}

// 07: the town at night.
Canvas NightTown() {
  Canvas c(750, 1334);
  Sky(c, Rgba::Hex("#111a3d"), Rgba::Hex("#2b3a72"), Rgba::Hex("#4b4f86"), 0.6f);
  Stars(c, 90, 7, 600);
  Moon(c, 600, 190, 50);
  // The three fronts meet at x 240 and 440. Each has its own seed, so they need not share one
  // pattern.
  Building(c, -10, 960, 250, 620, Rgba::Hex("#3c4670"), true, Rgba{0, 0, 0, 0}, 21);
  Building(c, 240, 960, 200, 420, Rgba::Hex("#4a4f7a"), true, Rgba::Hex("#d9604e"), 22);
  Building(c, 440, 960, 320, 700, Rgba::Hex("#353f66"), true, Rgba{0, 0, 0, 0}, 23);
  // A shop sign glowing.
  c.Glow(340, 760, 160, Rgba::Hex("#ff8fa8", 90));
  // Glow, plate and text share the centre (340, 760). The opaque plate comes after the glow, so
  // the light shows only around it, and the text must come last to be seen.
  c.RoundRect(270, 730, 140, 60, 12, Rgba::Hex("#2a2d4f"));
  Sign(c, "営業中", 340, 760, 30, Rgba::Hex("#ffd0dc"), Rgba::Hex("#ff5f86"));
  c.Rect(0, 960, 750, 374,
         Paint::Linear({0, 960}, Rgba::Hex("#3d3f5c"), {0, H}, Rgba::Hex("#232540")));
  // The nearer lamp stands lower and is taller, yet both tops come out at 760 (1180 - 420 and 1100
  // - 340).
  StreetLamp(c, 120, 1180, 420, true);
  StreetLamp(c, 520, 1100, 340, true);
  // Reflections on the wet road.
  c.Glow(340, 1180, 120, Rgba::Hex("#ff8fa8", 40));
  // The pink reflection above keeps the shop sign's x and colour at a weaker alpha, 40 against 90.
  // This warm one belongs with the near lamp at x 120.
  c.Glow(160, 1250, 110, Rgba::Hex("#ffe7a3", 40));
  Vignette(c, 0.35f);
  return c;
}

// 08: the brothers' room.
Canvas BrothersRoom() {
  Canvas c(750, 1334);
  Room(c, Rgba::Hex("#e6ecf2"), Rgba::Hex("#c7a27a"), 930);
  Window(c, 430, 190, 250, 300, Rgba::Hex("#86c4ee"), Rgba::Hex("#e3f4ff"), true,
         Rgba::Hex("#6fb7a4"));
  // Posters and a pennant of the six brothers' colours.
  c.Shadow(Path::Rect(60, 180, 160, 220), 4, 8, 10, Rgba{0, 0, 0, 60});
  c.Rect(60, 180, 160, 220,
         Paint::Linear({60, 180}, Rgba::Hex("#ffb36b"), {220, 400}, Rgba::Hex("#ee7e6a")));
  c.Fill(Path::Star(140, 270, 50, 22), Rgba::Hex("#fff3c4"));
  c.Stroke(Path().MoveTo({40, 120}).QuadTo({200, 160}, {380, 120}), 3, Rgba::Hex("#8d6446"));
  // Takes the colours of the first six entries of Characters(), so that list must hold at least
  // six. The half step in the sine makes the row sag evenly on both sides, like its string: the
  // outer flags hang at about 133 and the middle ones at about 147.
  for (int i = 0; i < 6; ++i) {
    float x = 60 + i * 52.f, y = 128 + 20 * std::sin((i + 0.5f) / 6 * 3.14159f);
    c.Polygon({{x, y}, {x + 40, y}, {x + 20, y + 44}}, Characters()[i].color);
  }
  // A bunk bed and a desk with a lamp.
  c.Rect(30, 460, 24, 560, Rgba::Hex("#8d6446"));
  c.Rect(330, 460, 24, 560, Rgba::Hex("#8d6446"));
  // Both bunks are the same drawing at two heights. The board is 324 wide, from the outer edge of
  // the left post (30) to that of the right one (354). Mattress and pillow follow it because they
  // rest on top.
  for (float y : {560.f, 860.f}) {
    c.Shadow(Path::Rect(30, y, 324, 60), 0, 10, 12, Rgba{0, 0, 0, 60});
    c.Rect(30, y + 30, 324, 40, Rgba::Hex("#a77a55"));
    c.RoundRect(40, y - 10, 300, 50, 20, Rgba::Hex("#7e97ee"));
    c.RoundRect(52, y - 26, 90, 40, 16, pal::kWhite);
  }
  for (int k = 0; k < 5; ++k)
    c.Line({334, 600.f + k * 60}, {354, 600.f + k * 60}, 6, Rgba::Hex("#8d6446"));
  c.Rect(420, 780, 300, 24, Rgba::Hex("#b78358"));
  c.Rect(440, 804, 16, 160, Rgba::Hex("#8d6446"));
  c.Rect(684, 804, 16, 160, Rgba::Hex("#8d6446"));
  // This block and the next end at 780, the top of the desk (720 + 60 and 700 + 80).
  c.Rect(470, 720, 70, 60, Rgba::Hex("#e07a5f"));
  c.Rect(550, 700, 40, 80, Rgba::Hex("#6fb7a4"));
  c.Stroke(Path().MoveTo({660, 780}).LineTo({650, 690}).LineTo({690, 650}), 6,
           Rgba::Hex("#5c6e7e"));
  // The light goes under the lampshade, which is painted next and stays in full colour.
  c.Glow(690, 680, 120, Rgba::Hex("#fff3c4", 80));
  c.Fill(Path::Polygon({{670, 640}, {720, 640}, {704, 670}, {686, 670}}), Rgba::Hex("#ffc94d"));
  Vignette(c, 0.22f);
  return c;
}

// 09: a station platform.
Canvas Station() {
  Canvas c(750, 1334);
  Sky(c, Rgba::Hex("#7fc2ef"), Rgba::Hex("#d2ecfb"), Rgba::Hex("#f4fbff"), 0.5f);
  Hills(c, 640, 26, 0.4f, Rgba::Hex("#a6cf8e"), 2);
  Building(c, 420, 720, 200, 260, Rgba::Hex("#e4dccf"), false, Rgba{0, 0, 0, 0}, 31);
  // The canopy on its pillars.
  c.Fill(Path::Polygon({{0, 120}, {750, 60}, {750, 150}, {0, 210}}), Rgba::Hex("#e8e2d8"));
  // The underside shares its upper edge with the roof above, from (0, 210) to (750, 150). Keep
  // those points equal in both polygons, or the sky shows through the canopy.
  c.Fill(Path::Polygon({{0, 210}, {750, 150}, {750, 170}, {0, 232}}), Rgba::Hex("#b9b0a4"));
  // The pillars run down to 900, past the platform's back edge, which is at about 873 for the left
  // one and 846 for the right. The platform is painted later and covers their feet.
  for (float x : {90.f, 420.f}) {
    c.Rect(x, 200, 26, 700,
           Paint::Linear({x, 0}, Rgba::Hex("#f0ebe3"), {x + 26, 0}, Rgba::Hex("#c8c0b4")));
  }
  // The station sign.
  c.Shadow(Path::RoundRect(170, 300, 220, 110, 10), 0, 6, 8, Rgba{0, 0, 0, 60});
  c.RoundRect(170, 300, 220, 110, 10, pal::kWhite);
  c.Rect(170, 372, 220, 16, Rgba::Hex("#6fb7a4"));
  Sign(c, "あさぎり", 280, 338, 36, pal::kInk);
  Sign(c, "ASAGIRI", 280, 398, 16, Rgba::Hex("#7d7068"));
  // The platform, its yellow line and edge; the rails below.
  c.Fill(Path::Polygon({{0, 880}, {750, 820}, {750, 1334}, {0, 1334}}),
         Paint::Linear({0, 820}, Rgba::Hex("#cfc8be"), {0, H}, Rgba::Hex("#aaa39a")));
  // The bands of the platform grow steeper towards the viewer: the drop from right to left is 60
  // at the back edge, 80 here, 90 at the white edge and 100 at the rail. This gives the
  // perspective, so a new band should fit into the series.
  c.Fill(Path::Polygon({{0, 1040}, {750, 960}, {750, 1000}, {0, 1086}}), Rgba::Hex("#ffd24d"));
  c.Fill(Path::Polygon({{0, 1180}, {750, 1090}, {750, 1120}, {0, 1214}}), Rgba::Hex("#f4f1ea"));
  c.Fill(Path::Polygon({{0, 1214}, {750, 1120}, {750, 1334}, {0, 1334}}), Rgba::Hex("#6b6560"));
  c.Line({0, 1290}, {750, 1190}, 10, Rgba::Hex("#9aa3a8"));
  // A bench and a clock.
  c.RoundRect(470, 860, 200, 20, 8, Rgba::Hex("#6fb7a4"));
  c.RoundRect(470, 820, 200, 30, 8, Rgba::Hex("#7fc4b2"));
  c.Rect(490, 880, 10, 40, Rgba::Hex("#5c6e7e"));
  c.Rect(640, 880, 10, 40, Rgba::Hex("#5c6e7e"));
  // The clock hangs on the right pillar, whose middle is 420 + 13 = 433.
  c.Circle(433, 260, 44, pal::kWhite);
  c.Ring(433, 260, 44, 6, Rgba::Hex("#5c6e7e"));
  c.Line({433, 260}, {433, 230}, 5, pal::kInk);
  c.Line({433, 260}, {455, 270}, 4, pal::kInk);
  Vignette(c, 0.15f);
  return c;
}

// 10: a café, warm light.
Canvas Cafe() {
  Canvas c(750, 1334);
  Room(c, Rgba::Hex("#e9d7c0"), Rgba::Hex("#9b6d4b"), 960);
  Window(c, 60, 220, 300, 380, Rgba::Hex("#8fcbf2"), Rgba::Hex("#e6f6ff"), false, Rgba{});
  // A chalk menu board and shelves of cups.
  c.Shadow(Path::RoundRect(420, 200, 270, 320, 10), 4, 10, 12, Rgba{0, 0, 0, 70});
  c.RoundRect(420, 200, 270, 320, 10, Rgba::Hex("#8a6446"));
  // The dark face is inset by 16 on all four sides of the frame, hence 32 less in width and
  // height.
  c.Rect(436, 216, 238, 288, Rgba::Hex("#2f3b36"));
  Sign(c, "本日のおすすめ", 555, 260, 26, Rgba::Hex("#f4f1ea"));
  for (int i = 0; i < 4; ++i)
    c.Line({460, 320.f + i * 44}, {640, 320.f + i * 44}, 3, Rgba::Hex("#f4f1ea", 150));
  c.Fill(Path::Heart(620, 470, 40), Rgba::Hex("#ff8fa3"));
  // Pendant lamps.
  for (int i = 0; i < 3; ++i) {
    // Lamps at x 160, 380 and 600. The glow is painted before the shade and the bulb, so it lights
    // the wall and the menu board without washing out the lamp itself.
    float x = 160 + i * 220.f;
    c.Line({x, 0}, {x, 120}, 3, Rgba::Hex("#4a3b34"));
    c.Glow(x, 150, 170, Rgba::Hex("#ffd98a", 90));
    c.Fill(Path::Polygon({{x - 40, 150}, {x + 40, 150}, {x + 20, 110}, {x - 20, 110}}),
           Rgba::Hex("#3f5d52"));
    c.Ellipse(x, 152, 18, 8, Rgba::Hex("#fff3c4"));
  }
  // The counter with cups and an espresso machine.
  c.Shadow(Path::Rect(0, 720, 750, 60), 0, 12, 16, Rgba{0, 0, 0, 70});
  c.Rect(0, 720, 750, 40,
         Paint::Linear({0, 720}, Rgba::Hex("#c89668"), {0, 760}, Rgba::Hex("#9b6d4b")));
  // The counter's front reaches 1000, beyond the floor line at 960, so the join of wall and floor
  // is hidden behind it.
  c.Rect(0, 760, 750, 240,
         Paint::Linear({0, 760}, Rgba::Hex("#7a5038"), {0, 1000}, Rgba::Hex("#5e3e2c")));
  for (int i = 0; i < 6; ++i)
    c.Line({i * 130.f + 60, 770}, {i * 130.f + 60, 990}, 4, Rgba::Hex("#4a3024"));
  c.RoundRect(460, 560, 160, 160, 16, Rgba::Hex("#b9c2c8"));
  c.RoundRect(480, 590, 120, 60, 10, Rgba::Hex("#5c6e7e"));
  c.Rect(520, 650, 10, 40, Rgba::Hex("#3d4a54"));
  // The cups end at 680 + 40 = 720, the top of the counter, as the espresso machine does. Each
  // handle is an arc centred on the cup's right edge.
  for (int i = 0; i < 3; ++i) {
    float x = 120 + i * 90.f;
    c.RoundRect(x, 680, 56, 40, 10, pal::kWhite);
    c.Arc(x + 56, 700, 12, -70, 70, 5, pal::kWhite);
    c.Ellipse(x + 28, 682, 24, 6, Rgba::Hex("#7a4a30"));
  }
  Plant(c, 690, 960, 200);
  Vignette(c, 0.3f);
  return c;
}

// 11: a classroom, or an office: the board, rows of desks, windows on the left.
Canvas Classroom() {
  Canvas c(750, 1334);
  Room(c, Rgba::Hex("#f0ece2"), Rgba::Hex("#b8926c"), 920);
  for (int i = 0; i < 2; ++i)
    Window(c, 30, 200 + i * 360.f, 150, 280, Rgba::Hex("#86c4ee"), Rgba::Hex("#e3f4ff"), false,
           Rgba{});
  // The light starts at x 180, the right edge of the windows, and crosses the wall and floor.
  // Board and desks are painted after it and so stay out of the beam.
  c.Fill(Path::Polygon({{180, 220}, {360, 920}, {750, 1334}, {180, 1334}}),
         Rgba::Hex("#fff6d8", 45));
  c.Shadow(Path::Rect(260, 200, 440, 300), 0, 10, 14, Rgba{0, 0, 0, 70});
  c.Rect(260, 200, 440, 300, Rgba::Hex("#7a5a44"));
  c.Rect(276, 216, 408, 268,
         Paint::Linear({276, 216}, Rgba::Hex("#3c5a4c"), {684, 484}, Rgba::Hex("#2d4a3e")));
  Sign(c, "がんばろう！", 480, 300, 40, Rgba::Hex("#f4f1ea"));
  c.Stroke(Path().MoveTo({330, 400}).QuadTo({420, 360}, {520, 410}).QuadTo({600, 450}, {640, 390}),
           4, Rgba::Hex("#f4f1ea", 180));
  c.Rect(276, 484, 408, 12, Rgba::Hex("#a38668"));
  c.Circle(620, 140, 40, pal::kWhite);
  c.Ring(620, 140, 40, 6, Rgba::Hex("#5c6e7e"));
  c.Line({620, 140}, {620, 114}, 4, pal::kInk);
  c.Line({620, 140}, {640, 150}, 4, pal::kInk);
  // Desks: nearer ones larger.
  for (int row = 0; row < 3; ++row)
    for (int k = 0; k < 3; ++k) {
      // The scale goes 0.7, 0.95, 1.2 from the back row to the front, and the step between desks
      // grows with it. The back row starts at 250 with desks 119 apart, the front row at 130 with
      // desks 204 apart. The -60 per row keeps the wider rows inside the picture.
      float s = 0.7f + row * 0.25f, y = 880 + row * 150.f, x = 250 + k * 170 * s + row * -60.f;
      c.Shadow(Path::Rect(x, y, 140 * s, 20 * s), 0, 10, 10, Rgba{0, 0, 0, 50});
      c.Rect(x, y, 140 * s, 20 * s, Rgba::Hex("#d9b58a"));
      // The legs use the same scale as the top. At 10 and 120 of 140 units, each 10 wide, they
      // stand equally far from both ends.
      c.Rect(x + 10 * s, y + 20 * s, 10 * s, 90 * s, Rgba::Hex("#8e9aa3"));
      c.Rect(x + 120 * s, y + 20 * s, 10 * s, 90 * s, Rgba::Hex("#8e9aa3"));
    }
  Vignette(c, 0.15f);
  return c;
}

// 12: the riverbank at sunset.
Canvas Riverbank() {
  Canvas c(750, 1334);
  Sky(c, Rgba::Hex("#4f4a8a"), Rgba::Hex("#ff8f66"), Rgba::Hex("#ffd39a"), 0.5f);
  Sun(c, 375, 600, 80, Rgba::Hex("#ffb870"));
  Cloud(c, 160, 300, 1.2f, Rgba::Hex("#ffb59a"), Rgba::Hex("#b97a9a"));
  Cloud(c, 600, 420, 1.0f, Rgba::Hex("#ffc0a0"), Rgba::Hex("#c0809a"));
  // The far bank and the railway bridge against the light.
  c.Rect(0, 640, 750, 40, Rgba::Hex("#5a3f63"));
  c.Rect(0, 560, 750, 18, Rgba::Hex("#4a3558"));
  // The piers start at 578, where the bridge deck ends, and reach 648, 8 pixels into the far bank,
  // so they do not seem to float.
  for (int i = 0; i < 6; ++i) c.Rect(40 + i * 140.f, 578, 18, 70, Rgba::Hex("#4a3558"));
  c.Stroke(Path().MoveTo({0, 560}).LineTo({750, 560}), 4, Rgba::Hex("#4a3558"));
  // The river, the sun's path on it.
  c.Rect(0, 680, 750, 360,
         Paint::Linear({0, 680}, Rgba::Hex("#f09a7a"), {0, 1040}, Rgba::Hex("#8a6a9a")));
  // Lines of light centred on 375, straight below the sun. They widen from 80 pixels at y 700 to
  // 352 at y 972, towards the viewer.
  for (int i = 0; i < 18; ++i) {
    float y = 700 + i * 16.f, half = 40 + i * 8.f;
    c.Line({375 - half, y}, {375 + half, y}, 3, Rgba::Hex("#ffe2b0", 150));
  }
  // The grassy bank in front, reeds.
  c.FillBelow(
      [](float x) { return 1010 - 40 * std::sin(x / 750 * 3.14159f) + 14 * std::sin(x / 60); },
      Paint::Linear({0, 970}, Rgba::Hex("#8a9a5a"), {0, H}, Rgba::Hex("#4d5a3a")));
  // Each reed has its own Dice, so its shape depends on its number alone. It is drawn upwards from
  // its base, 60 to 140 pixels high, with the tip up to 20 pixels to either side. The order of the
  // draws is part of the picture: swapping two of them changes every reed.
  for (int i = 0; i < 40; ++i) {
    Dice d(i + 90);
    float x = d.Range(0, W), y = d.Range(1010, 1200), h = d.Range(60, 140);
    c.Stroke(Path().MoveTo({x, y}).QuadTo({x + 6, y - h / 2}, {x + d.Range(-20, 20), y - h}), 4,
             Rgba::Hex("#3f4a2e"));
  }
  c.Wash(Paint::Linear({0, 0}, Rgba::Hex("#ffb870", 0), {0, H}, Rgba::Hex("#5a3f63", 70)));
  Vignette(c, 0.3f);
  return c;
}

// 13: a stage in a hall, spotlights on.
Canvas Stage() {
  Canvas c(750, 1334);
  c.VerticalGradient(Rgba::Hex("#1a1433"), Rgba::Hex("#3a1f4a"));
  // Curtains on both sides and across the top.
  for (float side : {0.f, 1.f}) {
    for (int k = 0; k < 5; ++k) {
      // Five folds 34 apart make the 170 pixels of one curtain. Each is 36 wide and overlaps the
      // next by 2, so no seam shows, and its own light-to-dark gradient makes it look like a
      // pleat.
      float x = side == 0 ? k * 34.f : 750 - 170 + k * 34.f;
      c.Rect(x, 0, 36, 1000,
             Paint::Linear({x, 0}, Rgba::Hex("#c23a4a"), {x + 36, 0}, Rgba::Hex("#7a1a2a")));
    }
  }
  Path valance;
  valance.MoveTo({0, 0}).LineTo({750, 0}).LineTo({750, 140});
  // The outline has just come down the right side, so the hem must run from right to left. The
  // scallops are 125 wide and dip to 180, since a quadratic curve goes only halfway from 140 to
  // its control point at 220.
  for (int i = 6; i >= 0; --i) valance.QuadTo({i * 125.f + 62, 220}, {i * 125.f, 140});
  valance.Close();
  c.Fill(valance, Paint::Linear({0, 0}, Rgba::Hex("#d8485a"), {0, 200}, Rgba::Hex("#8a2030")));
  c.Rect(0, 0, 750, 14, pal::kGold);
  // Spotlight beams onto the stage.
  Beam(c, {150, 120}, 70, 18, 1000, Rgba::Hex("#fff3c4", 90));
  // Mirrors the beam before it: 150 and 600 lie equally far from the middle, and 70 and 110
  // degrees equally far from 90.
  Beam(c, {600, 120}, 110, 18, 1000, Rgba::Hex("#fff3c4", 90));
  Beam(c, {375, 60}, 90, 14, 1000, Rgba::Hex("#ffe0f0", 70));
  // The stage floor and its edge.
  c.Fill(Path::Polygon({{60, 900}, {690, 900}, {750, 1060}, {0, 1060}}),
         Paint::Linear({0, 900}, Rgba::Hex("#b07a52"), {0, 1060}, Rgba::Hex("#7a5038")));
  c.Glow(375, 960, 280, Rgba::Hex("#fff3c4", 110));
  c.Rect(0, 1060, 750, 30, Rgba::Hex("#4a2f24"));
  // The audience in front.
  c.Rect(0, 1090, 750, 244, Rgba::Hex("#1a1226"));
  Crowd(c, 1334, 200, Rgba::Hex("#2a1f3a"), 13, 9);
  Crowd(c, 1240, 150, Rgba::Hex("#34284a"), 14, 11);
  // Kept between 200 and 880, under the hem of the valance and above the stage floor.
  Sparkles(c, 12, 5, Rgba::Hex("#fff3c4"), 200, 880);
  Vignette(c, 0.35f);
  return c;
}

// 14: the shopping street under its arcade.
Canvas ShoppingStreet() {
  Canvas c(750, 1334);
  c.VerticalGradient(Rgba::Hex("#d8e8f0"), Rgba::Hex("#f4efe6"));
  // The arcade roof: arches of glass.
  for (int i = 0; i < 5; ++i) {
    // Each arch is 60 pixels lower and 80 narrower than the one before, so the roof seems to
    // recede, and all stay centred on 375. The shops painted next hide the feet that fall inside
    // the picture.
    float y = 40 + i * 60.f, inset = i * 40.f;
    c.Stroke(Path().MoveTo({inset - 40, y + 200}).QuadTo({375, y - 60}, {790 - inset, y + 200}), 8,
             Rgba::Hex("#9aa3a8"));
  }
  Building(c, -10, 960, 250, 700, Rgba::Hex("#efe2cc"), false, Rgba::Hex("#ee7e6a"), 41);
  Building(c, 520, 960, 250, 700, Rgba::Hex("#e6dcd0"), false, Rgba::Hex("#6fb7a4"), 42);
  // The shop at the end of the street stands higher, at 860 against 960, and is smaller, which
  // puts it further away.
  Building(c, 260, 860, 230, 420, Rgba::Hex("#f1e8da"), false, Rgba::Hex("#ffc94d"), 43);
  Sign(c, "青果", 120, 760, 40, pal::kWhite, Rgba::Hex("#b5523c"));
  Sign(c, "パン", 640, 760, 40, pal::kWhite, Rgba::Hex("#3f7f6e"));
  // Lanterns along the street.
  for (int i = 0; i < 5; ++i) {
    float x = 70 + i * 150.f, y = 420 + (i % 2) * 20;
    c.Line({x, y - 60}, {x, y - 30}, 3, pal::kInk);
    c.Glow(x, y, 80, Rgba::Hex("#ffb36b", 60));
    c.RoundRect(
        x - 24, y - 30, 48, 64, 20,
        Paint::Linear({x - 24, 0}, Rgba::Hex("#ff7b63"), {x + 24, 0}, Rgba::Hex("#d4493e")));
    c.Rect(x - 20, y - 34, 40, 8, pal::kInk);
  }
  // A fruit stand in front of the grocer.
  c.Shadow(Path::Rect(20, 930, 300, 40), 0, 10, 12, Rgba{0, 0, 0, 60});
  c.Rect(20, 930, 300, 80, Rgba::Hex("#b78358"));
  Dice d(47);
  // Two rows of seven: i % 7 gives the column and the whole division i / 7 the row, 26 pixels
  // higher for the second. Fruit 7, for example, sits at x 40, y 894, above fruit 0.
  for (int i = 0; i < 14; ++i) {
    float x = 40 + (i % 7) * 40.f, y = 920 - (i / 7) * 26.f;
    c.Circle(x, y, 18,
             i % 3 == 0   ? Rgba::Hex("#ff7b63")
             : i % 3 == 1 ? Rgba::Hex("#ffc94d")
                          : Rgba::Hex("#8cc879"));
    c.Circle(x - 6, y - 6, 5, Rgba{255, 255, 255, 120});
  }
  c.Rect(0, 1010, 750, 324,
         Paint::Linear({0, 1010}, Rgba::Hex("#d9cfc0"), {0, H}, Rgba::Hex("#bfb3a2")));
  // Joints of the paving, 110 apart at the bottom and 30 at the back. Subtracting 3.5, the middle
  // of 0 to 7, centres the far ends on 375.
  for (int i = 0; i < 8; ++i)
    c.Line({i * 110.f - 40, 1334}, {375 + (i - 3.5f) * 30, 1010}, 2, Rgba::Hex("#a89886"));
  Vignette(c, 0.18f);
  return c;
}

// 15: a rooftop under the stars.
Canvas Rooftop() {
  Canvas c(750, 1334);
  Sky(c, Rgba::Hex("#0b1233"), Rgba::Hex("#1f2d66"), Rgba::Hex("#3a3f7a"), 0.65f);
  // The milky way: a soft band of light with many small stars.
  Canvas band(750, 1334);
  // The band has a canvas of its own because the blur would otherwise soften the sky as well. It
  // runs 100 pixels past both sides, which keeps its ends out of the picture.
  band.Fill(Path::Polygon({{-100, 900}, {850, 100}, {850, 320}, {-100, 1100}}),
            Rgba::Hex("#9fb0ff", 50));
  band.Blur(60);
  c.Composite(band, 0, 0);
  // The stars come after the blurred band so that they stay sharp on top of it. Many faint ones
  // and a few bright ones use different seeds, so the second set does not simply repeat the first.
  Stars(c, 260, 15, 900, 0.8f);
  Stars(c, 40, 16, 800, 1.2f);
  Moon(c, 140, 180, 38);
  // The town's lights far below.
  c.Rect(0, 880, 750, 120, Rgba::Hex("#1a1f44"));
  Dice d(5);
  // The centres stay 10 pixels inside the dark strip of 880 to 1000, so even the largest light,
  // radius 3, does not touch its edges.
  for (int i = 0; i < 120; ++i)
    c.Circle(d.Range(0, W), d.Range(890, 990), d.Range(1, 3), Rgba::Hex("#ffd98a", 200));
  // The roof, its railing and a water tank.
  c.Rect(0, 1000, 750, 334,
         Paint::Linear({0, 1000}, Rgba::Hex("#4a4f6a"), {0, H}, Rgba::Hex("#2e3248")));
  c.Rect(500, 760, 180, 200, Rgba::Hex("#5a6080"));
  c.Ellipse(590, 760, 90, 24, Rgba::Hex("#6a7090"));
  for (int i = 0; i < 4; ++i) c.Rect(520 + i * 45.f, 960, 10, 60, Rgba::Hex("#3a3f5a"));
  // The railing follows the tank and its legs so that it passes in front of them. The posts are 68
  // high, from the top of the upper rail at 940 to the bottom of the lower one at 1008.
  c.Rect(0, 940, 750, 10, Rgba::Hex("#7a809c"));
  c.Rect(0, 1000, 750, 8, Rgba::Hex("#7a809c"));
  for (int i = 0; i < 16; ++i) c.Rect(i * 50.f, 940, 6, 68, Rgba::Hex("#7a809c"));
  Vignette(c, 0.3f);
  return c;
}

// 16: the seaside.
Canvas Seaside() {
  Canvas c(750, 1334);
  Sky(c, Rgba::Hex("#5fb2ec"), Rgba::Hex("#bfe5fb"), Rgba::Hex("#f0fbff"), 0.55f);
  Sun(c, 560, 220, 50, Rgba::Hex("#fff6c8"));
  Cloud(c, 200, 260, 1.4f, pal::kWhite, Rgba::Hex("#dce9f5"));
  // The sea to the horizon, an island, glitter, waves breaking on the sand.
  c.Rect(0, 700, 750, 360,
         Paint::Linear({0, 700}, Rgba::Hex("#2f8fcf"), {0, 1060}, Rgba::Hex("#6fd0e0")));
  c.Fill(Path().MoveTo({460, 700}).QuadTo({560, 640}, {680, 700}).Close(), Rgba::Hex("#5a9a7a"));
  Dice d(61);
  // The streaks lie between 710 and 1000, below the horizon and above the highest point of the
  // sand. The alpha of 80 to 200 fits the byte it is cast to.
  for (int i = 0; i < 60; ++i) {
    float x = d.Range(0, W), y = d.Range(710, 1000);
    c.Line({x, y}, {x + d.Range(10, 40), y}, 2,
           Rgba{255, 255, 255, static_cast<uint8_t>(d.Range(80, 200))});
  }
  // The edge of the sand moves between 1022 and 1058, and the sea was painted down to 1060. That
  // leaves only 2 pixels to spare: a larger wave here needs a deeper sea, or the sky shows between
  // them.
  c.FillBelow([](float x) { return 1040 + 18 * std::sin(x / 70); },
              Paint::Linear({0, 1030}, Rgba::Hex("#f7ecd2"), {0, H}, Rgba::Hex("#e8d2a6")));
  c.Stroke(
      Path().MoveTo({0, 1040}).QuadTo({180, 1010}, {375, 1050}).QuadTo({560, 1085}, {750, 1040}),
      10, Rgba{255, 255, 255, 200});
  // Shells and gulls.
  c.Fill(Path::Star(200, 1200, 22, 10), Rgba::Hex("#ffb39a"));
  c.Ellipse(560, 1240, 20, 14, Rgba::Hex("#fff3e6"));
  for (int i = 0; i < 3; ++i) {
    float x = 150 + i * 90.f, y = 420 + (i % 2) * 40;
    c.Stroke(Path()
                 .MoveTo({x - 20, y})
                 .QuadTo({x - 10, y - 12}, {x, y})
                 .QuadTo({x + 10, y - 12}, {x + 20, y}),
             4, Rgba::Hex("#5a6a7a"));
  }
  Vignette(c, 0.15f);
  return c;
}

}  // namespace

// Out-of-range numbers are pulled to the nearest scene: 0 or less gives the first, anything above
// kStoryBackgrounds the last. The picture is painted anew on each call and nothing is cached, so a
// caller that needs it twice should keep it.
Canvas StoryBackground(int n) {
  using Draw = Canvas (*)();
  // The position in this table is the story number, so the order must not change. The house
  // appears as 1 and 5, wrapped in lambdas that fix its argument and still convert to plain
  // function pointers. More entries than kStoryBackgrounds fail to compile, but fewer would leave
  // null pointers, so change the constant and the table together.
  static const Draw kScenes[kStoryBackgrounds] = {[] { return HouseScene(false); },
                                                  LivingRoom,
                                                  Street,
                                                  Park,
                                                  [] { return HouseScene(true); },
                                                  Kitchen,
                                                  NightTown,
                                                  BrothersRoom,
                                                  Station,
                                                  Cafe,
                                                  Classroom,
                                                  Riverbank,
                                                  Stage,
                                                  ShoppingStreet,
                                                  Rooftop,
                                                  Seaside};
  return kScenes[std::clamp(n, 1, kStoryBackgrounds) - 1]();
}

// The period must be 0 for day, 1 for dusk or 2 for night. It indexes the three-entry colour
// tables directly and, unlike the number in StoryBackground, is not clamped.
Canvas Panorama(int period) {
  const Rgba tops[] = {Rgba::Hex("#6fb8ee"), Rgba::Hex("#6a5a9a"), Rgba::Hex("#121a44")};
  const Rgba mids[] = {Rgba::Hex("#bfe4fb"), Rgba::Hex("#ff9f73"), Rgba::Hex("#2b3a72")};
  const Rgba lows[] = {Rgba::Hex("#eef8ff"), Rgba::Hex("#ffd2a0"), Rgba::Hex("#4b4f86")};
  Canvas c(2048, 894);
  Sky(c, tops[period], mids[period], lows[period], 0.65f);
  if (period == 0) {
    Sun(c, 300, 150, 56, Rgba::Hex("#fff3c0"));
    for (int i = 0; i < 5; ++i)
      Cloud(c, 200 + i * 400.f, 160 + (i % 2) * 90, 1.1f, pal::kWhite, Rgba::Hex("#dce9f5"));
  } else if (period == 1) {
    Sun(c, 1500, 480, 90, Rgba::Hex("#ffb36b"));
    for (int i = 0; i < 5; ++i)
      Cloud(c, 200 + i * 400.f, 180 + (i % 2) * 80, 1.0f, Rgba::Hex("#ffc6a8"),
            Rgba::Hex("#c98aa0"));
  } else {
    Stars(c, 200, 3, 500);
    Moon(c, 1700, 150, 50);
  }
  // One factor darkens the daytime colours of the landscape, as in the house scene: 1 by day, 0.82
  // at dusk, 0.45 at night.
  const float shade = period == 2 ? 0.45f : period == 1 ? 0.82f : 1.0f;
  // The two ridges differ in wave count and phase, so their crests do not line up.
  Hills(c, 560, 40, 0.0f, Rgba::Hex("#9dcf7d").Scaled(shade), 3);
  Hills(c, 660, 30, 1.3f, Rgba::Hex("#7cbf62").Scaled(shade), 4);
  // The width is split into six equal parts of about 341.3 pixels, one for each brother. The first
  // is centred at about 170.7 and the last at about 1877.3.
  const float section = 2048.0f / 6;
  for (int i = 0; i < 6; ++i) {
    float cx = section * i + section / 2;
    Rgba col = Characters()[i].color;
    Tree(c, cx - 100, 780, 140, Rgba::Hex("#5fae55").Scaled(shade));
    // The roof takes the brother's colour, a little darker than the general shade. Windows are lit
    // only at night, and houses alternate between two storeys and one, starting with two.
    House(c, cx - 95, 790, 190, Rgba::Hex("#f6efe4").Scaled(shade), col.Scaled(shade * 0.85f),
          period == 2, i % 2 == 0);
    // A flag in the brother's colour, inside his sixth so nothing is cut where it repeats.
    c.Line({cx + 120, 790}, {cx + 120, 600}, 6, Rgba::Hex("#8a7a70").Scaled(shade));
    // The tip reaches cx + 170 and the section ends at about cx + 170.7, so there is no room for a
    // longer flag. Its colour is not scaled by the shade, which keeps it easy to recognise at dusk
    // and at night.
    c.Fill(Path()
               .MoveTo({cx + 123, 604})
               .QuadTo({cx + 150, 600}, {cx + 170, 620})
               .QuadTo({cx + 150, 640}, {cx + 123, 644})
               .Close(),
           col);
  }
  // The ground strip begins at 790, where the houses and flagpoles stand, and fills the rest of
  // the height (790 + 104 = 894).
  c.Rect(0, 790, 2048, 104,
         Paint::Linear({0, 790}, Rgba::Hex("#d9c8a8").Scaled(shade), {0, 894},
                       Rgba::Hex("#bfa98a").Scaled(shade)));
  c.Rect(0, 790, 2048, 8, Rgba::Hex("#f3ead8").Scaled(shade));
  // The night tint comes last so that it also covers the flags, which the shade factor left
  // bright.
  if (period == 2) c.Wash(Rgba::Hex("#1f2a55", 50));
  return c;
}

}  // namespace Lark::art
