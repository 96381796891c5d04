// The pieces the generated pictures are made of: skies, light, clouds, hills, trees, houses,
// rooms and their furniture, crowds, and the finishing touches (a vignette, sparkles). One
// palette for all of them, so the title, the home screen, the stories and the popups agree.
#pragma once

#include <cstdint>
#include <string>

#include "tools/art/Canvas.h"

namespace Lark::art::kit {

// The game's palette.
namespace pal {
inline const Rgba kCream = Rgba::Hex("#fff8ee");
inline const Rgba kPaper = Rgba::Hex("#f7eddf");
inline const Rgba kInk = Rgba::Hex("#4a3b34");
inline const Rgba kCoral = Rgba::Hex("#ee7e6a");
inline const Rgba kCoralDeep = Rgba::Hex("#d9604e");
inline const Rgba kSage = Rgba::Hex("#6fb7a4");
inline const Rgba kStone = Rgba::Hex("#b8aba2");
inline const Rgba kGold = Rgba::Hex("#ffc94d");
inline const Rgba kSky = Rgba::Hex("#8fcbf2");
inline const Rgba kSkyLight = Rgba::Hex("#e3f4ff");
inline const Rgba kDusk = Rgba::Hex("#ff9f6e");
inline const Rgba kNight = Rgba::Hex("#1f2a55");
inline const Rgba kLeaf = Rgba::Hex("#6cb85a");
inline const Rgba kWood = Rgba::Hex("#c89668");
inline const Rgba kWhite = {255, 255, 255, 255};
}  // namespace pal

// A small repeatable random source, so every build draws the same picture.
class Dice {
 public:
  explicit Dice(uint32_t seed) : s_(seed * 2654435761u + 12345u) {}
  float Next();  // 0..1
  float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }

 private:
  uint32_t s_;
};

// A sky of three colours, the middle one at `horizon` (a fraction of the height).
void Sky(Canvas& c, Rgba top, Rgba middle, Rgba bottom, float horizon = 0.6f);
void Sun(Canvas& c, float x, float y, float r, Rgba color);
void Moon(Canvas& c, float x, float y, float r);
void Stars(Canvas& c, int count, uint32_t seed, float below_y, float brightness = 1);
void Cloud(Canvas& c, float x, float y, float scale, Rgba color, Rgba shade);
// Rolling hills along the width (whole waves across it, so a panorama repeats).
void Hills(Canvas& c, float base, float amp, float phase, Rgba color, int waves = 3);
void Tree(Canvas& c, float x, float ground, float height, Rgba leaf);
void Bush(Canvas& c, float x, float ground, float width, Rgba leaf);
// A Japanese family house: tiled roof, plaster walls, windows lit at night.
void House(Canvas& c, float x, float ground, float w, Rgba wall, Rgba roof, bool lit,
           bool two_storeys = true);
// A building front of a street: floors of windows, perhaps a shop with an awning.
void Building(Canvas& c, float x, float ground, float w, float h, Rgba wall, bool lit, Rgba awning,
              uint32_t seed);
void UtilityPole(Canvas& c, float x, float ground, float height, Rgba color);
void StreetLamp(Canvas& c, float x, float ground, float height, bool on);
// Inside: a wall with its skirting, a wooden floor in perspective from `floor_y` down.
void Room(Canvas& c, Rgba wall, Rgba floor, float floor_y);
// A window in a wall showing the outside, with a frame and curtains.
void Window(Canvas& c, float x, float y, float w, float h, Rgba sky_top, Rgba sky_bottom,
            bool curtains, Rgba curtain);
void Sofa(Canvas& c, float x, float y, float w, Rgba color);
void Table(Canvas& c, float x, float y, float w, Rgba wood);
void Plant(Canvas& c, float x, float floor_y, float h);
void Shelf(Canvas& c, float x, float y, float w, float h, uint32_t seed);
// People far away, as soft silhouettes.
void Crowd(Canvas& c, float y, float height, Rgba color, uint32_t seed, int count = 14);
void Sparkles(Canvas& c, int count, uint32_t seed, Rgba color, float y0, float y1);
void Beam(Canvas& c, Pt from, float angle_deg, float spread_deg, float length, Rgba color);
// Darkens the edges softly, as a lens would: the picture looks finished.
void Vignette(Canvas& c, float strength);
// A line of Japanese text on a sign; does nothing without the font (the picture still works).
void Sign(Canvas& c, const std::string& text, float cx, float cy, float size, Rgba color,
          Rgba outline = {0, 0, 0, 0});

}  // namespace Lark::art::kit
