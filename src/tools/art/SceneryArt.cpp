/*
 * Writes the scenery and interface pictures, plus a small material file for each home panorama,
 * under one root folder. WriteScenery walks through fixed lists of pictures: smaller ones are
 * drawn and saved at once through a Writer, while large ones are queued as functions and drawn on
 * several threads by the Run call at the end. The first failure among the immediate ones ends the
 * work before anything queued is drawn. The caller's list receives the resource paths of what was
 * written, the immediate ones ahead of the queued ones.
 */
#include "tools/art/SceneryArt.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "tools/art/ArtKit.h"
#include "tools/art/Backgrounds.h"
#include "tools/art/CharacterArt.h"
#include "tools/art/Stills.h"
#include "tools/art/UiArt.h"

namespace Lark::art {

namespace {

// Paths are relative to the root and carry no extension; the same form goes into the caller's
// list, and only once the file has been written.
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
  // For drawings that can fail: the error gets the picture's path in front, since the drawing's
  // own message need not say which picture it was.
  plat::Result<void> Png(const std::string& path, const plat::Result<Canvas>& c) {
    if (!c) return plat::Fail(path + ": " + c.error());
    return Png(path, *c);
  }
  // Drawn later, side by side with the other large pictures (Run).
  void Later(std::string path, std::function<plat::Result<Canvas>()> draw) {
    // The function runs in Run, perhaps on another thread and beside other jobs, so it must own
    // what it captures and must not change state shared with them.
    jobs_.push_back({std::move(path), std::move(draw)});
  }
  // Draws and writes every picture given to Later, on as many threads as the machine has (up to
  // eight); `written` keeps the order they were given in.
  plat::Result<void> Run() {
    const size_t n = jobs_.size();
    // One slot per job. Each index is handed to a single thread, so the slots need no lock, and
    // written_ is left alone until the threads have joined.
    std::vector<std::string> problems(n);
    std::atomic<size_t> next{0};
    auto work = [&] {
      // The atomic increment both claims a job and moves on; with 3 jobs, the threads that draw 3
      // or more simply leave the loop. A failed job doesn't stop the others.
      for (size_t i; (i = next++) < n;) {
        auto& job = jobs_[i];
        plat::Result<void> r = Dir(job.path);
        if (r) {
          auto picture = job.draw();
          r = picture ? picture->Save(root_ + "/" + job.path + ".png")
                      : plat::Result<void>(plat::Fail(job.path + ": " + picture.error()));
        }
        if (!r) problems[i] = r.error();
      }
    };
    // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into 1.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> pool;
    // Counts from 1 because the calling thread works too: 8 threads means 7 in the pool, and 1
    // means none.
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();
    // Going by queue position makes the reported error the first in that order, whichever thread
    // failed first.
    for (size_t i = 0; i < n; ++i) {
      if (!problems[i].empty()) return plat::Fail(problems[i]);
      written_.push_back(jobs_[i].path);
    }
    jobs_.clear();
    return {};
  }
  plat::Result<void> Text(const std::string& path, const std::string& ext, const std::string& s) {
    if (auto r = Dir(path); !r) return r;
    std::ofstream out(root_ + "/" + path + ext, std::ios::binary | std::ios::trunc);
    out << s;
    // Closing before the test flushes the buffer, so a write that fails only at that point is
    // noticed as well.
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
  struct Job {
    std::string path;
    std::function<plat::Result<Canvas>()> draw;
  };
  std::string root_;
  std::vector<std::string>& written_;
  std::vector<Job> jobs_;
};

// Leaves the enclosing function with the error, so that function must return a result type the
// failed one converts to. The do/while makes it one statement, usable as a loop body without
// braces.
#define LARK_TRY(expr)                    \
  do {                                    \
    if (auto r_ = (expr); !r_) return r_; \
  } while (0)

std::string Two(int i) {
  return (i < 10 ? "0" : "") + std::to_string(i);
}

// Brothers count from 1 and the list from 0, so brother i must stand at position i - 1.
Rgba BrotherColor(int i) {
  return Characters()[static_cast<size_t>(i - 1)].color;
}

// A brother on a card in his colour, cut off at the chest; `feet` places him (for a 400 high
// card: 660 shows the head in the middle, less raises him).
plat::Result<Canvas> Portrait(int i, int w, int h, Expression e, float feet) {
  const Rgba col = BrotherColor(i);
  // Sizes are given for a 400 high card and scaled: at height 520, k is 1.3, so feet at 600 land
  // at 780, below the picture's edge, and only the upper body shows.
  const float k = static_cast<float>(h) / 400;
  Canvas pic(w, h);
  Path card = Path::RoundRect(8, 8, w - 16.f, h - 16.f, 36);
  pic.Shadow(card, 0, 6, 10, Rgba{0, 0, 0, 60});
  pic.Fill(card,
           Paint::Linear({0, 0}, col.Scaled(1.6f), {0, static_cast<float>(h)}, col.Scaled(1.2f)));
  // The figure gets its own layer so that clipping it to the card leaves the card's shadow,
  // already in pic, untouched.
  Canvas figure(w, h);
  if (auto r = DrawFigure(Characters()[static_cast<size_t>(i - 1)], figure, w / 2.f, feet * k,
                          0.56f * k, e);
      !r) {
    return plat::Fail(r.error());
  }
  figure.ClipTo(card);
  pic.Composite(figure, 0, 0);
  return pic;
}

}  // namespace

plat::Result<void> WriteScenery(const std::string& root, std::vector<std::string>& written) {
  using namespace kit;
  Writer w(root, written);
  for (int n = 1; n <= kStoryBackgrounds; ++n)
    w.Later("larkStory/Texture/BG/bg_story_" + Two(n), [n] { return StoryBackground(n); });
  // Home panorama by time of day, and the materials that show it repeating.
  for (int p = 0; p < 3; ++p) {
    std::string name = "BG_Home_" + Two(p + 1);
    // Captured by value, because the job runs after the loop variable is gone.
    w.Later("Texture/" + name, [p] { return Panorama(p); });
    LARK_TRY(w.Text("Materials/" + name, ".json",
                    "{\"mainTexture\": \"Texture/" + name + "\", \"wrap\": \"repeat\"}\n"));
  }
  // The zero in the name is fixed text, so this numbering holds for single digits only.
  for (int b = 1; b <= 6; ++b) {
    for (int e = 1; e <= 2; ++e)
      w.Later("larkStory/Texture/Event/still_chara0" + std::to_string(b) + "_" + std::to_string(e),
              [b, e] { return Still(b, e); });
  }
  for (int n = 1; n <= 6; ++n)
    w.Later("larkStory/Texture/Cutin/cutin_" + Two(n), [n] { return Cutin(n); });

  LARK_TRY(w.Png("Images/Launch/logo", Logo(600, 300)));
  LARK_TRY(w.Png("Images/Common/logo_small", Logo(300, 150)));
  w.Later("Images/Launch/title_bg", [] { return TitleBackground(); });
  w.Later("Images/Launch/loading_bg", [] { return plat::Result<Canvas>(LoadingBackground()); });

  for (int i = 1; i <= 6; ++i) {
    Rgba col = BrotherColor(i);
    auto pic = Portrait(i, 300, 400, Expression(2, 1, 1), 660);
    if (!pic) return plat::Fail(pic.error());
    LARK_TRY(w.Png("Images/Common/charaImg_" + Two(i), *pic));
    // The brother choice shows him larger, waving.
    w.Later("Images/Common/resume_" + Two(i),
            [i] { return Portrait(i, 420, 520, Expression(2, 1, 2), 600); });
    LARK_TRY(w.Png("Images/Outgame/charaName_" + Two(i), NamePlate(i)));
    // Only the heart takes the brother's colour; both stars look the same for all six.
    Canvas punk(64, 64), star2(48, 48), star1(40, 40);
    punk.Fill(Path::Heart(32, 34, 56),
              Paint::Linear({0, 8}, col.Scaled(1.2f), {0, 60}, col.Scaled(0.75f)));
    star2.Fill(Path::Star(24, 25, 23, 10),
               Paint::Linear({0, 0}, Rgba::Hex("#ffe28a"), {0, 48}, Rgba::Hex("#f0a830")));
    star1.Fill(Path::Star(20, 21, 19, 8), Rgba::Hex("#fff176"));
    LARK_TRY(w.Png("Images/Outgame/charaName_" + Two(i) + "_01", punk));
    LARK_TRY(w.Png("Images/Outgame/charaName_" + Two(i) + "_02", star2));
    LARK_TRY(w.Png("Images/Outgame/charaName_" + Two(i) + "_03", star1));
    for (int k = 1; k <= 2; ++k) {
      Canvas mark(72, 72);
      Path shape = k == 1 ? Path::Star(36, 38, 34, 15) : Path::Heart(36, 38, 62);
      mark.Shadow(shape, 0, 3, 4, Rgba{0, 0, 0, 50});
      mark.Fill(shape, Paint::Linear({0, 4}, col.Scaled(1.25f), {0, 70}, col.Scaled(0.85f)));
      LARK_TRY(w.Png("Images/Outgame/img_storyChara" + Two(i) + "_" + std::to_string(k), mark));
    }
  }
  LARK_TRY(w.Png("Images/Outgame/btn_storyO",
                 ButtonPicture(600, 150, pal::kGold.Scaled(0.95f), "スター")));
  LARK_TRY(
      w.Png("Images/Outgame/btn_storyP", ButtonPicture(600, 150, Rgba::Hex("#a77a55"), "ニート")));
  // Shares its file name with a button in Images/Common; the separate folders keep the two apart.
  LARK_TRY(w.Png("Images/Outgame/btn_story", ButtonPicture(600, 150, pal::kCoral, "")));

  struct ButtonSpec {
    const char* name;
    Rgba color;
    const char* label;
  };
  const ButtonSpec buttons[] = {
      {"btn_ok", pal::kCoral, "OK"},
      {"btn_yes", pal::kCoral, "はい"},
      {"btn_no", pal::kStone, "いいえ"},
      {"btn_close", pal::kStone, "とじる"},
      {"btn_back", pal::kStone, "もどる"},
      {"btn_next", pal::kCoral, "つぎへ"},
      {"btn_start", pal::kCoral, "スタート"},
      {"btn_menu", pal::kSage, "メニュー"},
      {"btn_story", Rgba::Hex("#f6a85a"), "ストーリー"},
      {"btn_video", Rgba::Hex("#5aa8e6"), "動画"},
      {"btn_plain", pal::kCoral, ""},
      {"btn_plain_gray", pal::kStone, ""},
  };
  for (const auto& b : buttons)
    LARK_TRY(
        w.Png(std::string("Images/Common/") + b.name, ButtonPicture(360, 110, b.color, b.label)));
  LARK_TRY(w.Png("Images/Common/btn_arrow_left", Arrow(true)));
  LARK_TRY(w.Png("Images/Common/btn_arrow_right", Arrow(false)));
  for (const auto& icon : Icons()) {
    Canvas c(96, 96);
    icon.draw(c);
    LARK_TRY(w.Png(std::string("Images/Common/") + icon.name, c));
  }
  LARK_TRY(w.Png("Images/Common/popup_frame", PopupFrame()));
  LARK_TRY(w.Png("Images/Common/speech_bubble", SpeechBubble()));
  for (const auto& s : SlicedPictures()) LARK_TRY(w.Png(s.path, s.canvas));
  for (const auto& p : StoryNamePlates()) LARK_TRY(w.Png(p.path, p.canvas));
  for (int n = 1; n <= 3; ++n) LARK_TRY(w.Png("Images/Banner/banner_" + Two(n), Banner(n)));
  LARK_TRY(w.Png("Images/Introduction/introduce_app", Introduction()));
  LARK_TRY(w.Png("Images/Announce/announce_01", Announcement()));
  // Queued pictures exist only after this call; the Writer doesn't draw them on its own when it
  // goes away.
  return w.Run();
}

}  // namespace Lark::art
