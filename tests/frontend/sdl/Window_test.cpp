// The game's real window under a virtual display (Xvfb): the README's first-start script played
// in the window, its screenshots read back from the window's own renderer. Skipped, with the
// reason, where no virtual display can start.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "support/Processes.h"
#include "support/TempDir.h"

namespace Lark::test {
namespace {

namespace fs = std::filesystem;

// Xvfb on a display number it picks itself and reports through a pipe once it takes clients.
class VirtualDisplay {
 public:
  explicit VirtualDisplay(const std::string& log) {
    std::string xvfb;
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
      if (fs::exists(std::string(dir) + "/Xvfb")) {
        xvfb = std::string(dir) + "/Xvfb";
        break;
      }
    }
    if (xvfb.empty()) {
      why_ = "Xvfb is not installed (scripts/setup installs xvfb)";
      return;
    }
    int fds[2];
    if (pipe(fds) != 0) {
      why_ = "no pipe for Xvfb";
      return;
    }
    pid_ = Spawn({xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0", "800x1400x24",
                  "-nolisten", "tcp"},
                 log);
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char buf[32];
    while (pid_ > 0 && poll(&p, 1, 10000) > 0) {
      ssize_t n = read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      number.append(buf, static_cast<size_t>(n));
      if (number.find('\n') != std::string::npos) break;
    }
    close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
    if (number.empty()) {
      why_ = "Xvfb did not start: " + ReadText(log);
      return;
    }
    display_ = ":" + number;
  }
  ~VirtualDisplay() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      WaitFor(pid_, 10);
    }
  }
  const std::string& Display() const { return display_; }
  const std::string& WhyNot() const { return why_; }

 private:
  pid_t pid_ = -1;
  std::string display_, why_;
};

struct Png {
  int w = 0, h = 0;
  int distinct = 0;  // colours in the picture: a blank one has one, drawn text a great many
};

Png Read(const std::string& file) {
  Png out;
  SDL_Surface* loaded = IMG_Load(file.c_str());
  if (!loaded) return out;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(loaded);
  if (!s) return out;
  out.w = s->w;
  out.h = s->h;
  std::set<uint32_t> colours;
  for (int y = 0; y < s->h; ++y) {
    auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                  static_cast<size_t>(y) * s->pitch);
    for (int x = 0; x < s->w; ++x) colours.insert(row[x]);
  }
  out.distinct = static_cast<int>(colours.size());
  SDL_FreeSurface(s);
  return out;
}

TEST(Window, PlaysTheFirstStartUnderAVirtualDisplay) {
  TempDir dir;
  VirtualDisplay x(dir / "xvfb.log");
  if (x.Display().empty()) GTEST_SKIP() << "no virtual display: " << x.WhyNot();
  DevServerProcess dev(dir / "server");
  ASSERT_FALSE(dev.Port().empty()) << ReadText(dir / "server/devserver.log");

  SpawnOptions o;
  o.log = dir / "lark.log";
  o.cwd = dir.Path();
  // The X11 and D-Bus libraries SDL loads, and unloads at exit, keep allocations that the leak
  // checker cannot name; the same game code is leak-checked by every headless test.
  const char* asan = std::getenv("ASAN_OPTIONS");
  o.env = {{"DISPLAY", x.Display()},
           {"SDL_VIDEODRIVER", "x11"},
           {"ASAN_OPTIONS", std::string(asan ? asan : "") + ":detect_leaks=0"}};
  o.unset_env = {"WAYLAND_DISPLAY"};
  pid_t game =
      Spawn({Executable("lark"), "--window", "--data-dir", dir / "data", "--backend", dev.Url(),
             "--script", std::string(LARK_TEST_SOURCE_DIR) + "/docs/first-start.txt"},
            o);
  ASSERT_GT(game, 0);
  // The script's expect-drawn-text reads the window back: the title's text left ink there.
  ASSERT_EQ(WaitFor(game, 180), 0) << ReadText(dir / "lark.log");
  const std::string log = ReadText(dir / "lark.log");
  EXPECT_EQ(log.find("cannot open a window"), std::string::npos) << log;

  ASSERT_EQ(SDL_Init(0), 0);
  for (const char* shot : {"terms", "title", "download", "prologue"}) {
    Png png = Read(dir / ("build/screenshots/first-start-" + std::string(shot) + ".png"));
    // The window's own pixels (375 × 667 by default), not the headless 750 × 1334.
    EXPECT_GT(png.w, 0) << shot;
    EXPECT_NE(png.w, 750) << shot << ": drawn headless, not in the window";
    EXPECT_GT(png.distinct, 64) << shot << ": a blank picture";
  }
  SDL_Quit();
}

}  // namespace
}  // namespace Lark::test
