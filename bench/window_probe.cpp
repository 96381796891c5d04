// Looks at the game's window from outside, as the display does: finds the window named "Lark" on
// $DISPLAY, taps it and times how long until its first pixel changes, or saves what it shows.
// bench/window_idle_latency.sh drives it; it is a measuring tool, not a test.
//
//   window_probe shot FILE.png                 the window's picture as a PNG
//   window_probe tap X Y                       one tap at window pixel X,Y
//   window_probe still MS TIMEOUT_S            waits until the picture holds for MS
//   window_probe latency X Y TAPS [SETTLE_MS [RX RY RW RH]]
//       TAPS taps, each once the picture shows nothing new for SETTLE_MS (default 700), and
//       then once more while the idle pictures are learnt: the milliseconds from the tap to the
//       first picture not seen while idle (a blinking marker goes through a few pictures; one
//       it never showed answers the tap), one a line, then a summary line. With a region, only
//       its pixels count.
#include <SDL.h>
#include <SDL_image.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

Window FindNamed(Display* dpy, Window w, const char* name) {
  char* title = nullptr;
  if (XFetchName(dpy, w, &title) && title) {
    const bool hit = std::strcmp(title, name) == 0;
    XFree(title);
    if (hit) return w;
  }
  Window root = 0, parent = 0;
  Window* kids = nullptr;
  unsigned n = 0;
  if (!XQueryTree(dpy, w, &root, &parent, &kids, &n)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < n && !found; ++i) found = FindNamed(dpy, kids[i], name);
  if (kids) XFree(kids);
  return found;
}

struct Probe {
  Display* dpy = nullptr;
  Window win = 0;
  int width = 0, height = 0;
  int rx = 0, ry = 0, rw = 0, rh = 0;  // the part that counts

  bool Open() {
    dpy = XOpenDisplay(nullptr);
    if (!dpy) {
      std::fprintf(stderr, "window_probe: cannot open the display\n");
      return false;
    }
    for (int i = 0; i < 200 && !win; ++i) {
      win = FindNamed(dpy, DefaultRootWindow(dpy), "Lark");
      if (!win) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!win) {
      std::fprintf(stderr, "window_probe: no window named Lark\n");
      return false;
    }
    XWindowAttributes a{};
    XGetWindowAttributes(dpy, win, &a);
    width = a.width;
    height = a.height;
    rw = width;
    rh = height;
    return width > 0 && height > 0;
  }

  // The region's pixels as the server holds them (4 bytes a pixel).
  std::vector<char> Grab() {
    std::vector<char> out;
    XImage* img = XGetImage(dpy, win, rx, ry, static_cast<unsigned>(rw), static_cast<unsigned>(rh),
                            AllPlanes, ZPixmap);
    if (!img) return out;
    out.assign(img->data, img->data + static_cast<size_t>(img->bytes_per_line) * img->height);
    XDestroyImage(img);
    return out;
  }

  // Press and release at once, as a quick tap: the events come from the server like a mouse's.
  void Tap(int x, int y) {
    Window root = DefaultRootWindow(dpy), child = 0;
    int rx = 0, ry = 0;
    XTranslateCoordinates(dpy, win, root, x, y, &rx, &ry, &child);
    // Motion and button events share where they happen.
    auto place = [&](auto& ev) {
      ev.window = win;
      ev.root = root;
      ev.time = CurrentTime;
      ev.x = x;
      ev.y = y;
      ev.x_root = rx;
      ev.y_root = ry;
      ev.same_screen = True;
    };
    XEvent e{};
    e.xmotion.type = MotionNotify;
    place(e.xmotion);
    XSendEvent(dpy, win, True, PointerMotionMask, &e);
    for (int type : {ButtonPress, ButtonRelease}) {
      e = XEvent{};
      e.xbutton.type = type;
      place(e.xbutton);
      e.xbutton.button = Button1;
      e.xbutton.state = type == ButtonRelease ? Button1Mask : 0;
      XSendEvent(dpy, win, True, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &e);
    }
    XFlush(dpy);
  }

  // Waits until the picture has not changed for `ms`; false when it never holds that long.
  bool Still(double ms, double timeout_s) {
    const auto end = Clock::now() + std::chrono::duration<double>(timeout_s);
    std::vector<char> last = Grab();
    auto since = Clock::now();
    while (Clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      std::vector<char> now = Grab();
      if (now != last) {
        last = std::move(now);
        since = Clock::now();
      } else if (Ms(Clock::now() - since) >= ms) {
        return true;
      }
    }
    return false;
  }

  static size_t Hash(const std::vector<char>& px) {
    return std::hash<std::string_view>{}(std::string_view(px.data(), px.size()));
  }

  // Learns what the region shows while nobody touches it (a blinking marker goes through a few
  // pictures): true once `ms` pass without a picture not seen before.
  bool Settle(double ms, double timeout_s, std::set<size_t>& seen) {
    const auto end = Clock::now() + std::chrono::duration<double>(timeout_s);
    seen.insert(Hash(Grab()));
    auto since = Clock::now();
    while (Clock::now() < end) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      if (seen.insert(Hash(Grab())).second) {
        since = Clock::now();
      } else if (Ms(Clock::now() - since) >= ms) {
        return true;
      }
    }
    return false;
  }

  bool Shot(const std::string& file) {
    std::vector<char> px = Grab();
    if (px.empty()) return false;
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(px.data(), rw, rh, 32, rw * 4, SDL_PIXELFORMAT_RGB888);
    if (!s) return false;
    const bool ok = IMG_SavePNG(s, file.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
  }
};

int Latency(Probe& p, int x, int y, int taps, double settle_ms) {
  std::vector<double> times;
  int unsettled = 0;
  size_t idle_pictures = 0;
  for (int i = 0; i < taps; ++i) {
    // The last answer's own pictures (a line revealed from its first character) are not idle:
    // a next line by the same speaker starts with the same empty window. So the idle pictures
    // are learnt only once those are over.
    std::set<size_t> idle;
    if (!p.Settle(settle_ms, 15, idle)) ++unsettled;
    idle.clear();
    if (!p.Settle(settle_ms, 15, idle)) ++unsettled;
    idle_pictures = std::max(idle_pictures, idle.size());
    const auto start = Clock::now();
    p.Tap(x, y);
    double ms = -1;
    while (Ms(Clock::now() - start) < 2000) {
      if (!idle.count(Probe::Hash(p.Grab()))) {
        ms = Ms(Clock::now() - start);
        break;
      }
    }
    std::printf("tap %d: %.2f ms\n", i + 1, ms);
    std::fflush(stdout);
    if (ms < 0) {
      std::fprintf(stderr, "window_probe: tap %d changed nothing within 2 s\n", i + 1);
      return 1;
    }
    times.push_back(ms);
  }
  std::vector<double> sorted = times;
  std::sort(sorted.begin(), sorted.end());
  const size_t n = sorted.size();
  const double median = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
  std::printf(
      "taps %zu median %.2f ms min %.2f ms max %.2f ms (idle pictures up to %zu, not settled "
      "before %d)\n",
      n, median, sorted.front(), sorted.back(), idle_pictures, unsettled);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> a(argv + 1, argv + argc);
  Probe p;
  if (a.empty() || !p.Open()) {
    if (a.empty()) std::fprintf(stderr, "usage: window_probe shot|tap|still|latency ...\n");
    return 2;
  }
  if (a[0] == "shot" && a.size() == 2) return p.Shot(a[1]) ? 0 : 1;
  if (a[0] == "tap" && a.size() == 3) {
    p.Tap(std::stoi(a[1]), std::stoi(a[2]));
    return 0;
  }
  if (a[0] == "still" && a.size() == 3) return p.Still(std::stod(a[1]), std::stod(a[2])) ? 0 : 1;
  if (a[0] == "latency" && (a.size() == 4 || a.size() == 5 || a.size() == 9)) {
    if (a.size() == 9) {
      p.rx = std::clamp(std::stoi(a[5]), 0, p.width - 1);
      p.ry = std::clamp(std::stoi(a[6]), 0, p.height - 1);
      p.rw = std::clamp(std::stoi(a[7]), 1, p.width - p.rx);
      p.rh = std::clamp(std::stoi(a[8]), 1, p.height - p.ry);
    }
    return Latency(p, std::stoi(a[1]), std::stoi(a[2]), std::stoi(a[3]),
                   a.size() >= 5 ? std::stod(a[4]) : 700);
  }
  std::fprintf(stderr, "window_probe: unknown command or wrong arguments\n");
  return 2;
}
