/*
 * Draws the interface pictures: logo, title and loading backgrounds, buttons, plates, banners,
 * frames and icons. Functions that place text or figures as part of a single picture return a
 * Result and stop at the first failure, while those made of plain shapes return the canvas itself.
 * Pill is the common base of the coloured buttons and name plates, and Letters sets up most of the
 * lettering. The sets come back as lists that pair a name with a canvas, except the icons, which
 * pair it with a function that draws only when called.
 */
#include "tools/art/UiArt.h"

#include <algorithm>
#include <cmath>

#include "tools/art/ArtKit.h"
#include "tools/art/Backgrounds.h"
#include "tools/art/CharacterArt.h"

namespace Lark::art {

using namespace kit;

namespace {

// Takes the brother's number from 1 to 6 and does not check it; callers that count from 0 add 1
// first.
Rgba BrotherColor(int i) {
  return Characters()[static_cast<size_t>(i - 1)].color;
}

// Sets only size, paint and outline. Callers change weight, shadow or a gradient paint on the
// returned copy.
Canvas::TextStyle Letters(float size, Rgba color, float outline = 0, Rgba outline_color = {}) {
  Canvas::TextStyle st;
  st.size = size;
  st.paint = color;
  st.outline = outline;
  st.outline_color = outline_color;
  return st;
}

// The pill of a button: a soft shadow, a lip of its darker colour, the face with a gloss.
void Pill(Canvas& c, float x, float y, float w, float h, Rgba color) {
  // Half the height as radius makes the ends full half circles. The lip reaches 6 below the face
  // and the shadow 8 before its blur, so callers must leave room under `h`: the 78 high face in
  // NamePlate ends at 82 on a canvas of 96.
  const float r = h / 2;
  c.Shadow(Path::RoundRect(x, y + 4, w, h, r), 0, 4, 6, Rgba{0, 0, 0, 70});
  c.RoundRect(x, y + 6, w, h, r, color.Scaled(0.72f));
  Path face = Path::RoundRect(x, y, w, h, r);
  c.Fill(face, Paint::Linear({0, y}, color.Scaled(1.12f), {0, y + h}, color.Scaled(0.92f)));
  // The gloss is inset by half the radius at both ends, which keeps it inside the rounded face.
  c.RoundRect(x + r * 0.5f, y + h * 0.1f, w - r, h * 0.32f, h * 0.16f, Rgba{255, 255, 255, 70});
}

}  // namespace

// The layout is designed for a height of 300 and scaled by `k`, so at h 150 the main letters are
// 59 high. Width only stretches the plaque: the text follows the height alone, and a narrow `w`
// does not shrink it.
plat::Result<Canvas> Logo(int w, int h) {
  Canvas c(w, h);
  const float k = h / 300.0f;
  // A cream plaque with a soft shadow, the name in the brothers' colours, a line beneath.
  Path plate = Path::RoundRect(16 * k, 20 * k, w - 32 * k, h - 44 * k, 60 * k);
  c.Shadow(plate, 0, 10 * k, 18 * k, Rgba{90, 50, 30, 70});
  // The gradient ends at h - 24k because that is the plaque's lower edge: 20k down plus a height
  // of h - 44k.
  c.Fill(plate, Paint::Linear({0, 20 * k}, pal::kCream, {0, h - 24 * k}, Rgba::Hex("#fbe9d6")));
  c.Stroke(plate, 5 * k, Rgba::Hex("#f1cdb4"));
  Canvas::TextStyle st = Letters(118 * k, pal::kCoral, 10 * k, pal::kWhite);
  // Replaces the flat colour given to Letters with a gradient over the height of the name.
  st.paint = Paint::Linear({0, 60 * k}, Rgba::Hex("#f49a7a"), {0, 190 * k}, pal::kCoralDeep);
  st.shadow_color = Rgba{120, 60, 40, 90};
  st.shadow_blur = 8 * k;
  st.shadow_dy = 6 * k;
  if (auto r = c.TextCentred("ラーク", w / 2.0f, 120 * k, st); !r) return plat::Fail(r.error());
  Canvas::TextStyle sub = Letters(30 * k, pal::kInk.Mix(pal::kCoral, 0.3f));
  sub.bold = false;
  if (auto r = c.TextCentred("六人兄弟と過ごす一年", w / 2.0f, 212 * k, sub); !r)
    return plat::Fail(r.error());
  // Subtracting 2.5 centres six stars on the middle: the offsets run from -95k to 95k in steps of
  // 38k.
  for (int i = 0; i < 6; ++i) {
    float x = w / 2.0f + (i - 2.5f) * 38 * k, y = 250 * k;
    c.Fill(Path::Star(x, y, 14 * k, 6 * k), BrotherColor(i + 1));
  }
  return c;
}

plat::Result<Canvas> TitleBackground() {
  // The family's house in the morning, the six brothers in front of it.
  Canvas c = StoryBackground(1);
  // This haze goes on before the brothers, so it pales the sky and house and not them.
  c.Wash(Paint::Linear({0, 0}, Rgba::Hex("#fff3e0", 90), {0, 700}, Rgba::Hex("#fff3e0", 0)));
  c.Glow(375, 900, 520, Rgba::Hex("#fff6dc", 90));
  // Read together with `xs`: position k takes brother order[k] at xs[k], so both arrays need six
  // entries.
  const int order[] = {6, 4, 2, 1, 3, 5};  // the tallest in the middle, the youngest at the ends
  const float xs[] = {80, 200, 315, 435, 550, 670};
  for (int k = 0; k < 6; ++k) {
    int b = order[k];
    // The expression varies with the position and not with the brother, so reordering the line-up
    // also changes who wears which face.
    Expression e{k % 3 == 0 ? 2 : 1, k % 2 ? 1 : 2, k == 2 ? 2 : (k == 3 ? 3 : 1), "Breath"};
    // Brother 1 gets 0.44, brothers 5 and 6 get 0.38 and the others 0.4. Every second one stands
    // 14 higher, and the right-hand three are mirrored.
    float scale = (b == 1 ? 0.44f : 0.4f) - (b >= 5 ? 0.02f : 0);
    if (auto r = DrawFigure(Characters()[static_cast<size_t>(b - 1)], c, xs[k], 1130 - (k % 2) * 14,
                            scale, e, k >= 3);
        !r) {
      return plat::Fail(r.error());
    }
  }
  // Comes after the figures on purpose, so their feet at y 1116 to 1130 fade into the pale lower
  // edge. It begins at alpha 0, which avoids a visible line at 1100.
  c.Wash(Paint::Linear({0, 1100}, Rgba::Hex("#fff8ee", 0), {0, 1334}, Rgba::Hex("#fff8ee", 230)));
  Sparkles(c, 14, 3, pal::kWhite, 120, 700);
  return c;
}

Canvas LoadingBackground() {
  Canvas c(750, 1334);
  c.VerticalGradient(pal::kCream, Rgba::Hex("#ffe7d4"));
  Dice d(9);
  for (int i = 0; i < 24; ++i) {
    float x = d.Range(0, 750), y = d.Range(0, 1334);
    // The 24 stars go through the six colours four times. Their alpha stays between 40 and 90,
    // faint enough to keep the background quiet and well within a uint8_t.
    c.Fill(Path::Star(x, y, d.Range(10, 26), d.Range(4, 10)),
           BrotherColor(i % 6 + 1).WithAlpha(static_cast<uint8_t>(d.Range(40, 90))));
  }
  return c;
}

// The face is 14 shorter than the canvas, leaving room below for the pill's lip and shadow. An
// empty label gives a blank button and skips the only step that can fail.
plat::Result<Canvas> ButtonPicture(int w, int h, Rgba color, const std::string& label) {
  Canvas c(w, h);
  Pill(c, 4, 2, w - 8.f, h - 14.f, color);
  if (!label.empty()) {
    // The letters follow the face's height: a canvas 114 high has a face of 100 and letters of 42.
    // They are centred at 51, one above the face's middle at 52.
    Canvas::TextStyle st = Letters((h - 14) * 0.42f, pal::kWhite, 3, color.Scaled(0.7f));
    if (auto r = c.TextCentred(label, w / 2.0f, (h - 12) / 2.0f, st); !r)
      return plat::Fail(r.error());
  }
  return c;
}

Canvas Arrow(bool left) {
  Canvas c(96, 96);
  c.Shadow(Path::Ellipse(48, 50, 42, 42), 0, 3, 5, Rgba{0, 0, 0, 70});
  c.Circle(48, 48, 42, Paint::Linear({0, 6}, pal::kWhite, {0, 90}, Rgba::Hex("#f1e6da")));
  // The two triangles mirror each other about x 48, so 60 becomes 36 and 30 becomes 66. Change
  // both together, or the pair of arrows will no longer match.
  std::vector<Pt> tri = left ? std::vector<Pt>{{60, 26}, {30, 48}, {60, 70}}
                             : std::vector<Pt>{{36, 26}, {66, 48}, {36, 70}};
  c.Fill(Path::Blob(tri).Scaled(0.9f, 0.9f, {48, 48}), pal::kCoral);
  return c;
}

// `i` counts from 1, as in BrotherColor, but the whole entry is fetched because the name is needed
// as well as the colour.
plat::Result<Canvas> NamePlate(int i) {
  const auto& s = Characters()[static_cast<size_t>(i - 1)];
  Canvas c(360, 96);
  Pill(c, 6, 4, 348, 78, s.color);
  Canvas::TextStyle st = Letters(40, pal::kWhite, 4, s.color.Scaled(0.65f));
  if (auto r = c.TextCentred(s.name, 180, 42, st); !r) return plat::Fail(r.error());
  return c;
}

// `n` must be 1 to 3. It picks the colour of brother 2, 4 or 6, and while the title index wraps
// round, the colour index does not.
plat::Result<Canvas> Banner(int n) {
  Canvas c(700, 200);
  Rgba col = BrotherColor(n * 2);
  Path card = Path::RoundRect(6, 6, 688, 180, 30);
  c.Shadow(card, 0, 6, 8, Rgba{0, 0, 0, 60});
  c.Fill(card, Paint::Linear({0, 0}, col.Scaled(1.3f), {700, 200}, col));
  // Two rows of four stars: i % 4 gives the column from x 480 to 645, and the integer division
  // gives the row, at y 50 or 140.
  for (int i = 0; i < 8; ++i)
    c.Fill(Path::Star(480 + (i % 4) * 55.f, 50 + (i / 4) * 90.f, 22, 9), Rgba{255, 255, 255, 110});
  const char* titles[] = {"春のおでかけイベント", "夏祭りイベント", "冬のあったかイベント"};
  Canvas::TextStyle st = Letters(46, pal::kWhite, 4, col.Scaled(0.6f));
  if (auto r = c.Text(titles[(n - 1) % 3], 40, 50, st); !r) return plat::Fail(r.error());
  Canvas::TextStyle sub = Letters(26, pal::kWhite);
  sub.bold = false;
  if (auto r = c.Text("開催中！ タップしてチェック", 42, 120, sub); !r)
    return plat::Fail(r.error());
  return c;
}

plat::Result<Canvas> Introduction() {
  Canvas c(600, 800);
  c.VerticalGradient(Rgba::Hex("#bfe9da"), Rgba::Hex("#cdd5f3"));
  Canvas::TextStyle st = Letters(54, pal::kInk, 6, pal::kWhite);
  if (auto r = c.TextCentred("姉妹アプリ", 300, 130, st); !r) return plat::Fail(r.error());
  // The shadow needs the same heart as the fill below; a change of place or size belongs in both
  // calls.
  c.Shadow(Path::Heart(300, 460, 300), 0, 10, 16, Rgba{0, 0, 0, 60});
  c.Fill(Path::Heart(300, 460, 300),
         Paint::Linear({0, 320}, Rgba::Hex("#ff9fb2"), {0, 600}, Rgba::Hex("#ee5f7a")));
  Sparkles(c, 12, 4, pal::kWhite, 200, 760);
  return c;
}

plat::Result<Canvas> Announcement() {
  Canvas c(700, 360);
  c.VerticalGradient(Rgba::Hex("#fff3c4"), Rgba::Hex("#ffd9b0"));
  Canvas::TextStyle st = Letters(64, pal::kCoralDeep, 6, pal::kWhite);
  if (auto r = c.TextCentred("お知らせ", 350, 170, st); !r) return plat::Fail(r.error());
  Sparkles(c, 10, 6, pal::kWhite, 20, 340);
  return c;
}

Canvas PopupFrame() {
  Canvas c(640, 480);
  Path p = Path::RoundRect(14, 10, 612, 450, 40);
  c.Shadow(p, 0, 8, 14, Rgba{60, 30, 20, 80});
  c.Fill(p, pal::kCream);
  // The border line runs 12 inside the frame on all sides: 14 + 12 = 26 and 612 - 24 = 588.
  c.Stroke(Path::RoundRect(26, 22, 588, 426, 32), 4, Rgba::Hex("#f1cdb4"));
  return c;
}

Canvas SpeechBubble() {
  Canvas c(520, 200);
  Path b = Path::RoundRect(8, 6, 504, 160, 60);
  // The tail joins the bubble's own path, so both cast one shadow; drawn apart, the tail's shadow
  // would fall on the bubble. It starts at 150, above the bubble's lower edge at 166, to leave no
  // gap, and its tip at 196 just fits the canvas.
  b.Append(Path::Blob({{236, 150}, {290, 150}, {262, 196}}));
  c.Shadow(b, 0, 4, 8, Rgba{0, 0, 0, 60});
  c.Fill(b, pal::kWhite);
  return c;
}

// Each block finishes its drawing before moving the canvas into the list, because the moved canvas
// must not be drawn on again. Where the last number is not 0, the rounded corner ends within that
// distance of the left edge: the panel's margin of 24 plus radius 44 is 68, under 80. Changing a
// margin or radius means checking that number too.
std::vector<SlicedPicture> SlicedPictures() {
  std::vector<SlicedPicture> out;
  {  // A panel: rounded, a soft shadow inside its 24 px margin.
    Canvas c(200, 200);
    Path p = Path::RoundRect(24, 18, 152, 152, 44);
    c.Shadow(p, 0, 6, 14, Rgba{40, 20, 10, 90});
    c.Fill(p, pal::kWhite);
    out.push_back({"Images/UI/panel", std::move(c), 80});
  }
  {  // A rounded box without a shadow, for boxes inside panels.
    Canvas c(120, 120);
    c.RoundRect(0, 0, 120, 120, 30, pal::kWhite);
    out.push_back({"Images/UI/box", std::move(c), 40});
  }
  {  // A button: a pill with a lip and a gloss, white so a view tints it.
    Canvas c(240, 120);
    Path face = Path::RoundRect(6, 4, 228, 100, 50);
    c.Shadow(Path::RoundRect(6, 10, 228, 100, 50), 0, 2, 6, Rgba{0, 0, 0, 80});
    // The lip is a neutral grey, like the shading of the face, so the tint alone decides the hue.
    // It shows 8 below the face, from 104 to 112.
    c.RoundRect(6, 12, 228, 100, 50, Rgba::Hex("#b8b8b8"));
    c.Fill(face, Paint::Linear({0, 4}, pal::kWhite, {0, 104}, Rgba::Hex("#e4e4e4")));
    c.RoundRect(36, 12, 168, 30, 15, Rgba{255, 255, 255, 150});
    out.push_back({"Images/UI/button", std::move(c), 58});
  }
  {  // A dot of the loading spinner.
    Canvas c(40, 40);
    c.Circle(20, 20, 15, pal::kWhite);
    out.push_back({"Images/UI/dot", std::move(c), 0});
  }
  {  // A slider's knob.
    Canvas c(64, 64);
    c.Shadow(Path::Ellipse(32, 34, 24, 24), 0, 3, 5, Rgba{0, 0, 0, 90});
    c.Circle(32, 32, 24, Paint::Linear({0, 8}, pal::kWhite, {0, 56}, Rgba::Hex("#efe6db")));
    c.Ring(32, 32, 23, 3, Rgba::Hex("#e0cfc0"));
    out.push_back({"Images/UI/knob", std::move(c), 0});
  }
  {  // The thin ornament under a popup's title.
    Canvas c(240, 16);
    // Fading in towards a little star in the middle and out again.
    c.RoundRect(0, 5, 120, 6, 3,
                Paint::Linear({0, 0}, pal::kWhite.WithAlpha(0), {120, 0}, pal::kWhite));
    // Mirrors the first half. Both are full white at x 120, so they join without a step, and the
    // star drawn last covers the seam.
    c.RoundRect(120, 5, 120, 6, 3,
                Paint::Linear({120, 0}, pal::kWhite, {240, 0}, pal::kWhite.WithAlpha(0)));
    c.Fill(Path::Star(120, 8, 8, 3.5f, 4), pal::kWhite);
    out.push_back({"Images/UI/ornament", std::move(c), 0});
  }
  {  // The story's message window and name plate, cream with a warm border.
    Canvas c(200, 200);
    Path p = Path::RoundRect(16, 12, 168, 168, 36);
    c.Shadow(p, 0, 6, 12, Rgba{0, 0, 0, 90});
    c.Fill(p,
           Paint::Linear({0, 12}, pal::kCream.WithAlpha(245), {0, 180}, Rgba::Hex("#fbefe0", 245)));
    c.Stroke(Path::RoundRect(26, 22, 148, 148, 28), 4, Rgba::Hex("#f1b9a0"));
    out.push_back({"Images/Story/message_window", std::move(c), 72});
    // A second canvas, since the first has just been moved into the list.
    Canvas plate(120, 70);
    Path pp = Path::RoundRect(6, 6, 108, 56, 28);
    plate.Shadow(pp, 0, 3, 5, Rgba{0, 0, 0, 70});
    plate.Fill(pp, pal::kWhite);
    out.push_back({"Images/Story/name_plate", std::move(plate), 34});
  }
  return out;
}

// Returns fifteen pictures: 01 to 06, 07 to 14, and Sub. They carry no text, only a coloured pill
// whose file name ends in the speaker's id.
std::vector<NamedPicture> StoryNamePlates() {
  // The brothers in their colours, the side characters of the cast in tones of their own, and
  // anyone else in the palette's stone.
  std::vector<std::pair<std::string, Rgba>> speakers;
  // The id has two digits, so brother 1 becomes label_CharaName01; the fixed zero is enough for
  // single digits.
  for (int i = 1; i <= 6; ++i) speakers.emplace_back("0" + std::to_string(i), BrotherColor(i));
  const char* side[] = {"#e892b0", "#b98a5e", "#e0a640", "#7d9ec4",
                        "#8fb86a", "#f0b84c", "#6fb7a4", "#a58bc7"};
  // The eight colours in `side` belong to 7 to 14, hence i - 7. The zero is added only below 10,
  // giving 09 and then 10. Widening the range needs more colours.
  for (int i = 7; i <= 14; ++i) {
    speakers.emplace_back((i < 10 ? "0" : "") + std::to_string(i), Rgba::Hex(side[i - 7]));
  }
  speakers.emplace_back("Sub", Rgba::Hex("#8c7b72"));
  std::vector<NamedPicture> out;
  for (const auto& [id, color] : speakers) {
    Canvas c(306, 64);
    Pill(c, 4, 3, 298, 52, color);
    out.push_back({"Images/Story/label_CharaName" + id, std::move(c)});
  }
  return out;
}

// The functions run after this one has returned, so they capture `disc` by copy; a reference would
// point at a dead local. Their coordinates are laid out for a 96 by 96 canvas centred on 48.
std::vector<IconSpec> Icons() {
  // The round base shared by several icons. It has to be called first, as it would cover any
  // symbol already drawn.
  auto disc = [](Canvas& c, Rgba col) {
    c.Shadow(Path::Ellipse(48, 50, 42, 42), 0, 3, 5, Rgba{0, 0, 0, 60});
    c.Circle(48, 48, 42, Paint::Linear({0, 6}, col.Scaled(1.2f), {0, 90}, col.Scaled(0.9f)));
  };
  return {
      {"icon_starchip",
       [disc](Canvas& c) {
         disc(c, pal::kGold);
         c.Fill(Path::Star(48, 50, 30, 13), pal::kWhite);
       }},
      {"icon_star",
       [](Canvas& c) {
         c.Shadow(Path::Star(48, 50, 44, 19), 0, 3, 5, Rgba{0, 0, 0, 60});
         c.Fill(Path::Star(48, 50, 44, 19),
                Paint::Linear({0, 6}, Rgba::Hex("#ffe28a"), {0, 94}, Rgba::Hex("#f0a830")));
       }},
      {"icon_neet",
       [](Canvas& c) {
         c.RoundRect(8, 44, 80, 40, 16, Rgba::Hex("#a77a55"));
         c.RoundRect(16, 22, 64, 36, 14, Rgba::Hex("#c89668"));
         c.RoundRect(22, 30, 24, 20, 8, Rgba::Hex("#fff2d8"));
       }},
      {"icon_lock",
       [](Canvas& c) {
         // The shackle is a full ring; the body starting at y 40 is painted over its lower half.
         c.Ring(48, 38, 18, 10, Rgba::Hex("#9aa3a8"));
         c.RoundRect(18, 40, 60, 46, 12,
                     Paint::Linear({0, 40}, Rgba::Hex("#8e9aa3"), {0, 86}, Rgba::Hex("#6a757e")));
         c.Circle(48, 60, 7, Rgba::Hex("#3d4a54"));
       }},
      {"icon_notify",
       [disc](Canvas& c) {
         disc(c, Rgba::Hex("#ee5f5f"));
         c.RoundRect(42, 22, 12, 34, 6, pal::kWhite);
         c.Circle(48, 70, 7, pal::kWhite);
       }},
      {"icon_video",
       [](Canvas& c) {
         c.RoundRect(8, 18, 80, 60, 16,
                     Paint::Linear({0, 18}, pal::kCoral.Scaled(1.15f), {0, 78}, pal::kCoralDeep));
         c.Fill(Path::Blob({{38, 34}, {64, 48}, {38, 62}}), pal::kWhite);
       }},
      {"icon_settings",
       [](Canvas& c) {
         Path gear;
         // One tooth turned about the centre in steps of 45 degrees. Each reaches from 20 to 44
         // out, and the disc of radius 32 covers the inner part, so 12 stands out. Joined in one
         // path, they share a single gradient.
         for (int i = 0; i < 8; ++i)
           gear.Append(Path::RoundRect(40, 4, 16, 24, 6).Rotated(i * 45.f, {48, 48}));
         gear.Append(Path::Ellipse(48, 48, 32, 32));
         c.Fill(gear, Paint::Linear({0, 4}, Rgba::Hex("#8e9aa3"), {0, 92}, Rgba::Hex("#5c6e7e")));
         // The hub is painted white, not cut out, so the background does not show through it.
         c.Circle(48, 48, 12, pal::kWhite);
       }},
      {"icon_sound",
       [](Canvas& c) {
         c.Fill(Path::Polygon({{14, 36}, {34, 36}, {56, 16}, {56, 80}, {34, 60}, {14, 60}}),
                Rgba::Hex("#5c6e7e"));
         // Both waves share the centre 56, 48, the middle of the cone's wide edge, and differ only
         // in radius.
         c.Arc(56, 48, 18, -50, 50, 6, Rgba::Hex("#5c6e7e"));
         c.Arc(56, 48, 32, -50, 50, 6, Rgba::Hex("#5c6e7e"));
       }},
      {"icon_info",
       [disc](Canvas& c) {
         disc(c, Rgba::Hex("#5aa8e6"));
         c.Circle(48, 28, 7, pal::kWhite);
         c.RoundRect(41, 40, 14, 34, 6, pal::kWhite);
       }},
      {"icon_help",
       [disc](Canvas& c) {
         disc(c, pal::kSage);
         // The end is written as 400 and not 40 so that it stays above the start, for a sweep of
         // 220 degrees. The dot below completes the question mark.
         c.Arc(48, 38, 13, 180, 400, 9, pal::kWhite);
         c.Circle(48, 72, 6, pal::kWhite);
       }},
      {"icon_collection",
       [](Canvas& c) {
         // The back card goes first; the front one, 14 to the right and 12 higher, leaves only its
         // left and lower edges showing.
         c.RoundRect(12, 20, 58, 68, 10, Rgba::Hex("#b48cf0"));
         c.RoundRect(26, 8, 58, 68, 10,
                     Paint::Linear({0, 8}, Rgba::Hex("#d8c0ff"), {0, 76}, Rgba::Hex("#b48cf0")));
         c.Fill(Path::Heart(55, 42, 32), pal::kWhite);
       }},
      {"icon_transfer",
       [](Canvas& c) {
         c.RoundRect(8, 22, 32, 56, 8, Rgba::Hex("#8e9aa3"));
         c.RoundRect(56, 22, 32, 56, 8, Rgba::Hex("#8e9aa3"));
         // The shaft runs to 60, past the arrowhead's base at 56, so the two overlap without a
         // gap.
         c.Line({36, 50}, {60, 50}, 8, pal::kGold);
         c.Fill(Path::Polygon({{56, 38}, {72, 50}, {56, 62}}), pal::kGold);
       }},
      {"icon_home",
       [](Canvas& c) {
         c.Fill(Path::Polygon({{48, 10}, {90, 48}, {6, 48}}), pal::kCoral);
         // The walls start at 44, above the roof's lower edge at 48, so no gap opens between them.
         c.RoundRect(20, 44, 56, 42, 6, pal::kCoral.Scaled(1.1f));
         c.RoundRect(40, 58, 16, 28, 4, pal::kWhite);
       }},
      {"icon_menu",
       [](Canvas& c) {
         for (int i = 0; i < 3; ++i) c.RoundRect(14, 20 + i * 24.f, 68, 12, 6, pal::kInk);
       }},
      {"icon_close",
       [disc](Canvas& c) {
         disc(c, pal::kStone);
         c.Line({33, 33}, {63, 63}, 9, pal::kWhite);
         c.Line({63, 33}, {33, 63}, 9, pal::kWhite);
       }},
      {"icon_mail",
       [disc](Canvas& c) {
         disc(c, pal::kCoral);
         c.RoundRect(22, 30, 52, 38, 6, pal::kWhite);
         // The two strokes meet at 48, 52 to form the flap, in the same coral as the disc so they
         // read as cuts in the white envelope.
         c.Line({26, 34}, {48, 52}, 5, pal::kCoral);
         c.Line({70, 34}, {48, 52}, 5, pal::kCoral);
       }},
      {"icon_document",
       [](Canvas& c) {
         c.Shadow(Path::RoundRect(18, 8, 60, 80, 8), 0, 3, 5, Rgba{0, 0, 0, 60});
         c.RoundRect(18, 8, 60, 80, 8, pal::kWhite);
         for (int i = 0; i < 4; ++i)
           c.Line({30, 28 + i * 14.f}, {66, 28 + i * 14.f}, 5, pal::kStone);
       }},
      {"icon_new",
       [](Canvas& c) {
         c.Fill(Path::Star(48, 48, 46, 34, 12), Rgba::Hex("#ee5f5f"));
         // The function returns nothing, so a failure to draw the word is dropped and the icon
         // keeps its plain red burst.
         Canvas::TextStyle st;
         st.size = 26;
         st.paint = pal::kWhite;
         (void)c.TextCentred("NEW", 48, 48, st);
       }},
  };
}

}  // namespace Lark::art
