#include "tools/art/SceneryArt.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "tools/art/Canvas.h"
#include "tools/art/CharacterArt.h"

namespace Lark::art {

namespace {

const Rgba kWhite = {255, 255, 255, 255};
const Rgba kInk = Rgba::Hex("#3a2e2a");
const Rgba kCream = Rgba::Hex("#f4ebdd");

class Writer {
 public:
  Writer(std::string root, std::vector<std::string>& written)
      : root_(std::move(root)), written_(written) {}

  plat::Result<void> Png(const std::string& path, const Canvas& c) {
    if (auto r = Dir(path); !r) return r;
    if (auto r = c.Save(root_ + "/" + path + ".png"); !r) return r;
    written_.push_back(path);
    return {};
  }
  plat::Result<void> Text(const std::string& path, const std::string& ext, const std::string& s) {
    if (auto r = Dir(path); !r) return r;
    std::ofstream out(root_ + "/" + path + ext, std::ios::binary | std::ios::trunc);
    out << s;
    out.close();
    if (!out) return plat::Fail(path + ext + ": cannot write");
    written_.push_back(path);
    return {};
  }

 private:
  plat::Result<void> Dir(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(root_ + "/" + path).parent_path(),
                                        ec);
    if (ec) return plat::Fail(path + ": " + ec.message());
    return {};
  }
  std::string root_;
  std::vector<std::string>& written_;
};

#define LARK_TRY(expr)                    \
  do {                                    \
    if (auto r_ = (expr); !r_) return r_; \
  } while (0)

Rgba BrotherColor(int i) {
  return Characters()[i - 1].color;
}

std::string Two(int i) {
  return (i < 10 ? "0" : "") + std::to_string(i);
}

void Hills(Canvas& c, float base, float amp, float phase, Rgba color) {
  const float w = static_cast<float>(c.Width());
  c.FillBelow(
      [&](float x) {
        // Whole periods across the width, so a panorama repeats without a seam.
        float t = 2 * 3.14159265f * x / w;
        return base + amp * std::sin(3 * t + phase) + amp * 0.4f * std::sin(7 * t);
      },
      color);
}

void House(Canvas& c, float x, float ground, float w, Rgba wall, Rgba roof, bool lit) {
  float h = w * 0.8f;
  c.Rect(x, ground - h, w, h, wall);
  c.Polygon(
      {{x - w * 0.1f, ground - h}, {x + w / 2, ground - h - w * 0.55f}, {x + w * 1.1f, ground - h}},
      roof);
  Rgba win = lit ? Rgba::Hex("#ffe08a") : Rgba::Hex("#9fc5e8");
  c.Rect(x + w * 0.15f, ground - h * 0.7f, w * 0.25f, w * 0.22f, win);
  c.Rect(x + w * 0.6f, ground - h * 0.7f, w * 0.25f, w * 0.22f, win);
  c.Rect(x + w * 0.4f, ground - h * 0.4f, w * 0.2f, h * 0.4f, roof.Scaled(0.7f));
}

// The home panorama: six sections, one per brother, repeating horizontally.
Canvas Panorama(int period) {
  Rgba sky_top[] = {Rgba::Hex("#8fd3ff"), Rgba::Hex("#ff9e7a"), Rgba::Hex("#1d2951")};
  Rgba sky_bottom[] = {Rgba::Hex("#e6f7ff"), Rgba::Hex("#ffd6a5"), Rgba::Hex("#4b5d8f")};
  Canvas c(2048, 894);
  c.VerticalGradient(sky_top[period], sky_bottom[period]);
  if (period == 0) {
    c.Circle(300, 150, 70, Rgba::Hex("#fff3b0"));
  } else if (period == 1) {
    c.Circle(1500, 420, 110, Rgba::Hex("#ff7b54", 220));
  } else {
    c.Circle(1700, 140, 55, Rgba::Hex("#fdf6d8"));
    for (int i = 0; i < 40; ++i)
      c.Circle(float((i * 397) % 2048), float(30 + (i * 131) % 380), 2.5f, kWhite);
  }
  float shade = period == 2 ? 0.5f : period == 1 ? 0.85f : 1.0f;
  Hills(c, 560, 40, 0.0f, Rgba::Hex("#9ccc65").Scaled(shade));
  Hills(c, 680, 30, 1.3f, Rgba::Hex("#7cb342").Scaled(shade));
  const float section = 2048.0f / 6;
  for (int i = 0; i < 6; ++i) {
    float cx = section * i + section / 2;
    Rgba col = BrotherColor(i + 1);
    House(c, cx - 90, 760, 180, kCream.Scaled(shade), col.Scaled(shade), period == 2);
    // Kept inside the brother's sixth, so nothing is cut where the panorama repeats.
    c.Line({cx + 110, 760}, {cx + 110, 560}, 8, kInk.Scaled(1.3f));
    c.Polygon({{cx + 114, 560}, {cx + 160, 590}, {cx + 114, 620}}, col);
  }
  c.Rect(0, 760, 2048, 134, Rgba::Hex("#c8b08a").Scaled(shade));
  return c;
}

Canvas StoryBackground(int n) {
  static const char* tops[] = {"#8fd3ff", "#ffd6a5", "#b5ead7", "#c7ceea", "#ffdac1", "#e2f0cb",
                               "#1d2951", "#ff9e7a", "#d5aaff", "#a0c4ff", "#fdffb6", "#caffbf"};
  Rgba top = Rgba::Hex(tops[(n - 1) % 12]);
  Canvas c(750, 1334);
  c.VerticalGradient(top, top.Scaled(1.6f));
  switch ((n - 1) % 4) {
    case 0:  // the family house
      Hills(c, 900, 30, n * 0.7f, Rgba::Hex("#9ccc65"));
      House(c, 200, 1000, 350, kCream, Rgba::Hex("#c0392b"), n > 6);
      break;
    case 1:  // a room: wall, floor, window
      c.Rect(0, 900, 750, 434, Rgba::Hex("#c8a27a"));
      c.RoundRect(220, 250, 310, 380, 16, Rgba::Hex("#fff8e7"));
      c.Rect(236, 266, 278, 348, top.Scaled(0.9f));
      c.Rect(370, 266, 10, 348, Rgba::Hex("#fff8e7"));
      break;
    case 2:  // a street
      c.Rect(0, 1000, 750, 334, Rgba::Hex("#9e9e9e"));
      for (int i = 0; i < 4; ++i) c.Rect(40 + i * 190.f, 1150, 110, 16, kWhite);
      for (int i = 0; i < 3; ++i)
        c.Rect(30 + i * 250.f, 560 + (i % 2) * 80.f, 200, 440 - (i % 2) * 80.f,
               Rgba::Hex("#b0bec5").Scaled(0.8f + 0.1f * i));
      break;
    default:  // a park
      Hills(c, 950, 40, n * 0.3f, Rgba::Hex("#7cb342"));
      for (int i = 0; i < 3; ++i) {
        float x = 120 + i * 250.f;
        c.Rect(x - 15, 760, 30, 220, Rgba::Hex("#795548"));
        c.Circle(x, 720, 110, Rgba::Hex("#43a047"));
      }
      break;
  }
  return c;
}

void MiniBrother(Canvas& c, float cx, float cy, float s, Rgba col, bool smile = true) {
  c.RoundRect(cx - 60 * s, cy + 70 * s, 120 * s, 160 * s, 40 * s, col);
  c.Circle(cx, cy, 80 * s, Rgba::Hex("#ffe0c8"));
  c.Ellipse(cx, cy - 50 * s, 86 * s, 45 * s, col.Scaled(0.55f));
  c.Ellipse(cx - 28 * s, cy + 5 * s, 9 * s, 14 * s, kInk);
  c.Ellipse(cx + 28 * s, cy + 5 * s, 9 * s, 14 * s, kInk);
  if (smile)
    c.Arc(cx, cy + 22 * s, 22 * s, 30, 150, 6 * s, kInk);
  else
    c.Line({cx - 18 * s, cy + 40 * s}, {cx + 18 * s, cy + 40 * s}, 6 * s, kInk);
}

// An ending still: the Neet ending (1) indoors in the evening, the Star ending (2) on a stage.
Canvas Still(int brother, int ending) {
  Rgba col = BrotherColor(brother);
  Canvas c(750, 1334);
  if (ending == 1) {
    c.VerticalGradient(Rgba::Hex("#5d4037"), Rgba::Hex("#a1887f"));
    c.Rect(0, 950, 750, 384, Rgba::Hex("#8d6e63"));
    c.RoundRect(90, 780, 570, 240, 50, col.Scaled(0.7f));       // a sofa
    c.RoundRect(470, 300, 220, 160, 12, Rgba::Hex("#263238"));  // a television
    c.Rect(484, 314, 192, 132, Rgba::Hex("#80deea"));
    MiniBrother(c, 330, 640, 1.6f, col);
  } else {
    c.VerticalGradient(Rgba::Hex("#1a1a40"), Rgba::Hex("#4a148c"));
    for (int i = 0; i < 5; ++i)
      c.Polygon({{375, -40}, {float(i * 190 - 40), 1100}, {float(i * 190 + 60), 1100}},
                Rgba::Hex("#fff59d", 60));
    for (int i = 0; i < 14; ++i)
      c.Star(float(60 + (i * 173) % 640), float(80 + (i * 97) % 380), 22, 9, Rgba::Hex("#ffd54f"));
    c.Rect(0, 1080, 750, 254, col.Scaled(0.6f));
    MiniBrother(c, 375, 720, 1.8f, col);
  }
  c.RoundRect(30, 1200, 690, 100, 30, col.WithAlpha(200));
  c.BlockText(ending == 1 ? "NEET END" : "STAR END",
              375 - Canvas::BlockTextWidth("NEET END", 9) / 2, 1228, 9, kWhite);
  return c;
}

Canvas Cutin(int n) {
  Rgba col = BrotherColor((n - 1) % 6 + 1);
  Canvas c(750, 420);
  c.HorizontalGradient(col, col.Scaled(1.5f));
  for (int i = 0; i < 12; ++i)
    c.Line({float(-100 + i * 90), 420}, {float(i * 90 + 60), 0}, 10, kWhite.WithAlpha(90));
  MiniBrother(c, 560, 170, 1.1f, col, n % 2 == 1);
  c.Heart(160, 210, 140, Rgba::Hex("#ff4d6d"));
  return c;
}

Canvas Logo(int w, int h) {
  Canvas c(w, h);
  // The word is 23 cells wide; keep a cell of margin on each side.
  float cell = std::min(h / 9.0f, w / 25.0f);
  float tw = Canvas::BlockTextWidth("LARK", cell);
  c.RoundRect(0, 0, float(w), float(h), h / 4.0f, Rgba::Hex("#fff8e7", 235));
  c.BlockText("LARK", (w - tw) / 2, h / 2.0f - cell * 3.2f, cell, Rgba::Hex("#e07a5f"));
  for (int i = 0; i < 6; ++i)
    c.Circle(w / 2.0f + (i - 2.5f) * cell * 2.2f, h - cell * 1.6f, cell * 0.8f,
             BrotherColor(i + 1));
  return c;
}

Canvas Button(int w, int h, Rgba col, const std::string& label) {
  Canvas c(w, h);
  c.RoundRect(0, 4, float(w), float(h - 4), h / 2.0f, col.Scaled(0.7f));
  c.RoundRect(0, 0, float(w), float(h - 8), h / 2.0f, col);
  c.RoundRect(h / 4.0f, 6, w - h / 2.0f, h / 4.0f, h / 8.0f, kWhite.WithAlpha(60));
  if (!label.empty()) {
    float cell = (h - 8) / 10.0f;
    float tw = Canvas::BlockTextWidth(label, cell);
    if (tw > w * 0.8f) {
      cell *= w * 0.8f / tw;
      tw = Canvas::BlockTextWidth(label, cell);
    }
    c.BlockText(label, (w - tw) / 2, (h - 8) / 2.0f - cell * 2.5f, cell, kWhite);
  }
  return c;
}

Canvas Arrow(bool left) {
  Canvas c(96, 96);
  c.Circle(48, 48, 46, kWhite.WithAlpha(220));
  if (left)
    c.Polygon({{62, 22}, {26, 48}, {62, 74}}, Rgba::Hex("#e07a5f"));
  else
    c.Polygon({{34, 22}, {70, 48}, {34, 74}}, Rgba::Hex("#e07a5f"));
  return c;
}

using IconDraw = std::function<void(Canvas&)>;

Canvas Icon(const IconDraw& draw) {
  Canvas c(96, 96);
  draw(c);
  return c;
}

struct IconSpec {
  const char* name;
  IconDraw draw;
};

std::vector<IconSpec> Icons() {
  Rgba accent = Rgba::Hex("#e07a5f");
  return {
      {"icon_starchip",
       [](Canvas& c) {
         c.Circle(48, 48, 44, Rgba::Hex("#ffca28"));
         c.Star(48, 50, 32, 14, kWhite);
       }},
      {"icon_star", [](Canvas& c) { c.Star(48, 50, 44, 18, Rgba::Hex("#ffca28")); }},
      {"icon_neet",
       [](Canvas& c) {
         c.RoundRect(10, 30, 76, 50, 14, Rgba::Hex("#8d6e63"));
         c.RoundRect(20, 16, 56, 30, 10, Rgba::Hex("#a1887f"));
       }},
      {"icon_lock",
       [](Canvas& c) {
         c.Ring(48, 38, 20, 10, Rgba::Hex("#9e9e9e"));
         c.RoundRect(18, 40, 60, 46, 10, Rgba::Hex("#757575"));
         c.Circle(48, 60, 7, Rgba::Hex("#424242"));
       }},
      {"icon_notify",
       [](Canvas& c) {
         c.Circle(48, 48, 40, Rgba::Hex("#e53935"));
         c.RoundRect(42, 22, 12, 36, 6, kWhite);
         c.Circle(48, 70, 7, kWhite);
       }},
      {"icon_video",
       [accent](Canvas& c) {
         c.RoundRect(8, 20, 80, 56, 12, accent);
         c.Polygon({{38, 32}, {64, 48}, {38, 64}}, kWhite);
       }},
      {"icon_settings",
       [](Canvas& c) {
         for (int i = 0; i < 8; ++i) {
           float t = i * 3.14159265f / 4;
           c.Line({48, 48}, {48 + 40 * std::cos(t), 48 + 40 * std::sin(t)}, 16,
                  Rgba::Hex("#607d8b"));
         }
         c.Circle(48, 48, 30, Rgba::Hex("#607d8b"));
         c.Circle(48, 48, 12, kWhite);
       }},
      {"icon_sound",
       [](Canvas& c) {
         c.Polygon({{14, 36}, {34, 36}, {56, 16}, {56, 80}, {34, 60}, {14, 60}},
                   Rgba::Hex("#546e7a"));
         c.Arc(56, 48, 20, -50, 50, 6, Rgba::Hex("#546e7a"));
         c.Arc(56, 48, 34, -50, 50, 6, Rgba::Hex("#546e7a"));
       }},
      {"icon_info",
       [](Canvas& c) {
         c.Circle(48, 48, 42, Rgba::Hex("#42a5f5"));
         c.Circle(48, 28, 7, kWhite);
         c.RoundRect(41, 40, 14, 36, 6, kWhite);
       }},
      {"icon_help",
       [](Canvas& c) {
         c.Circle(48, 48, 42, Rgba::Hex("#66bb6a"));
         c.Arc(48, 38, 14, 180, 400, 9, kWhite);
         c.Circle(48, 74, 6, kWhite);
       }},
      {"icon_collection",
       [](Canvas& c) {
         c.RoundRect(14, 18, 60, 70, 8, Rgba::Hex("#ab47bc"));
         c.RoundRect(24, 8, 60, 70, 8, Rgba::Hex("#ce93d8"));
         c.Heart(54, 44, 34, kWhite);
       }},
      {"icon_transfer",
       [](Canvas& c) {
         c.RoundRect(8, 22, 34, 58, 8, Rgba::Hex("#78909c"));
         c.RoundRect(54, 22, 34, 58, 8, Rgba::Hex("#78909c"));
         c.Line({36, 50}, {62, 50}, 8, Rgba::Hex("#ffca28"));
         c.Polygon({{58, 38}, {72, 50}, {58, 62}}, Rgba::Hex("#ffca28"));
       }},
      {"icon_home",
       [accent](Canvas& c) {
         c.Polygon({{48, 10}, {90, 48}, {6, 48}}, accent);
         c.Rect(20, 46, 56, 40, accent);
         c.Rect(40, 60, 16, 26, kWhite);
       }},
      {"icon_menu",
       [](Canvas& c) {
         for (int i = 0; i < 3; ++i) c.RoundRect(14, 20 + i * 24.f, 68, 12, 6, kInk);
       }},
      {"icon_close",
       [](Canvas& c) {
         c.Circle(48, 48, 42, Rgba::Hex("#757575"));
         c.Line({32, 32}, {64, 64}, 10, kWhite);
         c.Line({64, 32}, {32, 64}, 10, kWhite);
       }},
      {"icon_new",
       [](Canvas& c) {
         c.Star(48, 48, 46, 32, Rgba::Hex("#e53935"));
         c.BlockText("NEW", 48 - Canvas::BlockTextWidth("NEW", 4) / 2, 38, 4, kWhite);
       }},
  };
}

// The name plate of a brother and its three decorations (_01 punk mark, _02 and _03 stars).
Canvas NamePlate(int i) {
  Rgba col = BrotherColor(i);
  Canvas c(360, 96);
  c.RoundRect(0, 0, 360, 96, 48, col);
  c.RoundRect(12, 10, 336, 22, 11, kWhite.WithAlpha(70));
  std::string label = "NO " + std::to_string(i);
  float tw = Canvas::BlockTextWidth(label, 8);
  c.BlockText(label, 180 - tw / 2, 28, 8, kWhite);
  return c;
}

}  // namespace

plat::Result<void> WriteScenery(const std::string& root, std::vector<std::string>& written) {
  Writer w(root, written);
  // Story backgrounds (bg_story_01 is shipped in the built-in set).
  for (int n = 1; n <= 12; ++n)
    LARK_TRY(w.Png("larkStory/Texture/BG/bg_story_" + Two(n), StoryBackground(n)));
  // Home panorama by time of day, and the materials that show it repeating.
  for (int p = 0; p < 3; ++p) {
    std::string name = "BG_Home_" + Two(p + 1);
    LARK_TRY(w.Png("Texture/" + name, Panorama(p)));
    LARK_TRY(w.Text("Materials/" + name, ".json",
                    "{\"mainTexture\": \"Texture/" + name + "\", \"wrap\": \"repeat\"}\n"));
  }
  for (int b = 1; b <= 6; ++b) {
    for (int e = 1; e <= 2; ++e)
      LARK_TRY(w.Png(
          "larkStory/Texture/Event/still_chara0" + std::to_string(b) + "_" + std::to_string(e),
          Still(b, e)));
  }
  for (int n = 1; n <= 6; ++n) LARK_TRY(w.Png("larkStory/Texture/Cutin/cutin_" + Two(n), Cutin(n)));

  LARK_TRY(w.Png("Images/Launch/logo", Logo(600, 300)));
  LARK_TRY(w.Png("Images/Common/logo_small", Logo(300, 150)));
  {
    Canvas title(750, 1334);
    title.VerticalGradient(Rgba::Hex("#ffe5ec"), Rgba::Hex("#fff8e7"));
    for (int i = 0; i < 6; ++i) MiniBrother(title, 95 + i * 112.f, 1000, 0.6f, BrotherColor(i + 1));
    LARK_TRY(w.Png("Images/Launch/title_bg", title));
    Canvas loading(750, 1334);
    loading.VerticalGradient(Rgba::Hex("#fff8e7"), Rgba::Hex("#ffe0c8"));
    LARK_TRY(w.Png("Images/Launch/loading_bg", loading));
  }

  for (int i = 1; i <= 6; ++i) {
    Rgba col = BrotherColor(i);
    Canvas pic(300, 400);
    pic.RoundRect(0, 0, 300, 400, 30, col.Scaled(1.6f));
    MiniBrother(pic, 150, 170, 1.2f, col);
    LARK_TRY(w.Png("Images/Common/charaImg_" + Two(i), pic));
    LARK_TRY(w.Png("Images/Outgame/charaName_" + Two(i), NamePlate(i)));
    Canvas punk(64, 64), star2(48, 48), star1(40, 40);
    punk.Heart(32, 34, 56, col.Scaled(0.7f));
    star2.Star(24, 25, 23, 10, Rgba::Hex("#ffca28"));
    star1.Star(20, 21, 19, 8, Rgba::Hex("#fff176"));
    LARK_TRY(w.Png("Images/Outgame/charaName_" + Two(i) + "_01", punk));
    LARK_TRY(w.Png("Images/Outgame/charaName_" + Two(i) + "_02", star2));
    LARK_TRY(w.Png("Images/Outgame/charaName_" + Two(i) + "_03", star1));
    for (int k = 1; k <= 2; ++k) {
      Canvas mark(72, 72);
      if (k == 1)
        mark.Star(36, 38, 34, 15, col);
      else
        mark.Heart(36, 38, 62, col);
      LARK_TRY(w.Png("Images/Outgame/img_storyChara" + Two(i) + "_" + std::to_string(k), mark));
    }
  }
  LARK_TRY(w.Png("Images/Outgame/btn_storyO", Button(600, 150, Rgba::Hex("#ffb300"), "STAR")));
  LARK_TRY(w.Png("Images/Outgame/btn_storyP", Button(600, 150, Rgba::Hex("#8d6e63"), "NEET")));
  LARK_TRY(w.Png("Images/Outgame/btn_story", Button(600, 150, Rgba::Hex("#e07a5f"), "")));

  struct ButtonSpec {
    const char* name;
    const char* color;
    const char* label;
  };
  const ButtonSpec buttons[] = {
      {"btn_ok", "#e07a5f", "OK"},       {"btn_yes", "#e07a5f", "YES"},
      {"btn_no", "#90a4ae", "NO"},       {"btn_close", "#90a4ae", "CLOSE"},
      {"btn_back", "#90a4ae", "BACK"},   {"btn_next", "#e07a5f", "NEXT"},
      {"btn_start", "#e07a5f", "START"}, {"btn_menu", "#81c784", "MENU"},
      {"btn_story", "#ffb74d", "STORY"}, {"btn_video", "#4fc3f7", "VIDEO"},
      {"btn_plain", "#e07a5f", ""},      {"btn_plain_gray", "#90a4ae", ""},
  };
  for (const auto& b : buttons)
    LARK_TRY(w.Png(std::string("Images/Common/") + b.name,
                   Button(360, 110, Rgba::Hex(b.color), b.label)));
  LARK_TRY(w.Png("Images/Common/btn_arrow_left", Arrow(true)));
  LARK_TRY(w.Png("Images/Common/btn_arrow_right", Arrow(false)));
  for (const auto& icon : Icons())
    LARK_TRY(w.Png(std::string("Images/Common/") + icon.name, Icon(icon.draw)));
  {
    Canvas frame(640, 480);
    frame.RoundRect(0, 0, 640, 480, 40, Rgba::Hex("#e07a5f"));
    frame.RoundRect(10, 10, 620, 460, 32, Rgba::Hex("#fff8e7"));
    LARK_TRY(w.Png("Images/Common/popup_frame", frame));
    Canvas bubble(520, 200);
    bubble.RoundRect(0, 0, 520, 170, 60, kWhite);
    bubble.Polygon({{240, 160}, {290, 160}, {260, 200}}, kWhite);
    LARK_TRY(w.Png("Images/Common/speech_bubble", bubble));
  }
  for (int n = 1; n <= 3; ++n) {
    Canvas banner(700, 200);
    Rgba col = BrotherColor(n * 2);
    banner.HorizontalGradient(col, col.Scaled(1.5f));
    banner.BlockText("EVENT " + std::to_string(n), 40, 70, 10, kWhite);
    LARK_TRY(w.Png("Images/Banner/banner_" + Two(n), banner));
  }
  {
    Canvas intro(600, 800);
    intro.VerticalGradient(Rgba::Hex("#b5ead7"), Rgba::Hex("#c7ceea"));
    intro.BlockText("NEW APP", 300 - Canvas::BlockTextWidth("NEW APP", 12) / 2, 120, 12, kInk);
    intro.Heart(300, 480, 260, Rgba::Hex("#ff4d6d"));
    LARK_TRY(w.Png("Images/Introduction/introduce_app", intro));
    Canvas notice(700, 360);
    notice.VerticalGradient(Rgba::Hex("#fff3b0"), Rgba::Hex("#ffd6a5"));
    notice.BlockText("NEWS", 350 - Canvas::BlockTextWidth("NEWS", 14) / 2, 130, 14, kInk);
    LARK_TRY(w.Png("Images/Announce/announce_01", notice));
  }
  return {};
}

}  // namespace Lark::art
