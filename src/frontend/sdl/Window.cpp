#include "frontend/sdl/Window.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "frontend/sdl/FrameDriver.h"
#include "frontend/sdl/Renderer.h"
#include "frontend/sdl/TextEngine.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/os/Device.h"
#include "platform/ui/Components.h"
#include "platform/ui/World.h"

namespace Lark::frontend {

namespace {
struct SdlSession {
  bool ok = false;
  SdlSession() { ok = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0; }
  ~SdlSession() {
    if (ok) SDL_Quit();
  }
};
struct WindowDeleter {
  void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct RendererDeleter {
  void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};

// An OpenGL renderer whose "graphics chip" is Mesa's CPU rasteriser (a virtual display, a
// machine without one).
bool RasterisedOnTheCpu(SDL_Renderer* r) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(r, &info) != 0 || !info.name) return false;
  const std::string name = info.name;
  if (name.rfind("opengl", 0) != 0) return false;
  using GetString = const unsigned char* (*)(unsigned);
  constexpr unsigned kGlRenderer = 0x1F01;
  auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* what = get ? get(kGlRenderer) : nullptr;
  if (!what) return false;
  const std::string chip = reinterpret_cast<const char*>(what);
  for (const char* cpu : {"llvmpipe", "softpipe", "Software Rasterizer", "SWR"}) {
    if (chip.find(cpu) != std::string::npos) return true;
  }
  return false;
}

plat::ui::InputField* FocusedInput(plat::ui::World& world) {
  std::vector<plat::ui::InputField*> fields;
  for (const auto& r : world.Roots()) r->GetInChildren(fields);
  for (auto* f : fields) {
    if (f->Focused()) return f;
  }
  return nullptr;
}

// The window, its renderer and the input it turns into pointer, back key and typing.
class WindowDriver final : public FrameDriver {
 public:
  WindowDriver(plat::Engine& engine, plat::ui::World& world, SDL_Renderer* renderer,
               TextEngine& text)
      : FrameDriver(engine, world), sdl_(renderer), renderer_(renderer, text) {
    world.SetTextMeasurer(text.MakeMeasurer());
    world.SetScreenCapture(std::make_unique<RendererCapture>(renderer_, world));
    world.SetPicturePreparer([this](const std::vector<std::string>& p) { renderer_.Prefetch(p); });
  }
  ~WindowDriver() override {
    GetWorld().SetPicturePreparer(nullptr);
    GetWorld().SetTextMeasurer(nullptr);
    GetWorld().SetScreenCapture(nullptr);
  }

  // A script's frame: the window stays responsive (it can be closed) while the script, not the
  // mouse, plays.
  void Frame() override {
    Pump(false);
    FitScreen();
    Step();
    renderer_.Draw(GetWorld());
    SDL_RenderPresent(sdl_);
    renderer_.ReadAhead(1.0);
  }

  DrawnFrame Draw() override {
    renderer_.Draw(GetWorld());
    DrawnFrame f;
    SDL_GetRendererOutputSize(sdl_, &f.width, &f.height);
    f.rgba.resize(static_cast<size_t>(f.width) * f.height * 4);
    if (SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_ABGR8888, f.rgba.data(), f.width * 4) !=
        0) {
      plat::log::Warn(std::string("cannot read the window back: ") + SDL_GetError());
      f.width = f.height = 0;
      f.rgba.clear();
    }
    SDL_RenderPresent(sdl_);
    // Where the letterboxed design space sits in the window's pixels.
    float sx = 1, sy = 1;
    SDL_RenderGetScale(sdl_, &sx, &sy);
    SDL_Rect view{};
    SDL_RenderGetViewport(sdl_, &view);
    f.scale = sx;
    f.offset = {view.x * sx, view.y * sy};
    return f;
  }

  // The player's loop: real time, until the window closes. The game steps at its frame rate,
  // but a frame is drawn only when it would show something new (a blinking label, a line being
  // revealed) or the window lost its picture; in between the loop sleeps until the next frame or
  // an event, and a tap or a key is answered at once instead of at the next frame.
  int Play() {
    SDL_RendererInfo info{};
    const bool software =
        SDL_GetRendererInfo(sdl_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    renderer_.KeepScaledCopies(software);
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    auto seconds = [freq](Uint64 t) { return static_cast<double>(t) / freq; };
    // LARK_FRAME_TRACE=MS: every drawn frame that took MS or more, on stderr, in parts.
    const char* trace = std::getenv("LARK_FRAME_TRACE");
    const double trace_ms = trace ? std::atof(trace) : -1;
    Uint64 last = SDL_GetPerformanceCounter();
    while (!GetEngine().QuitRequested()) {
      Pump(true);
      FitScreen();
      const Uint64 now = SDL_GetPerformanceCounter();
      const double dt = seconds(now - last);
      last = now;
      GetEngine().Step(dt > 0.1 ? 0.1 : dt);
      const Uint64 stepped = SDL_GetPerformanceCounter();
      const bool drawn = renderer_.Repaint(GetWorld(), redraw_);
      if (drawn) SDL_RenderPresent(sdl_);
      redraw_ = false;
      if (drawn && trace_ms >= 0) Trace(now, stepped, seconds, trace_ms);
      // Once the frame is shown: a tap that comes meanwhile waits a millisecond at most.
      renderer_.ReadAhead(1.0);
      handled_ = 0;
      woken_ = 0;
      WaitForFrameOrInput(seconds(now) + GetEngine().FrameDuration(), seconds);
    }
    return 0;
  }

 private:
  template <typename Seconds>
  void Trace(Uint64 now, Uint64 stepped, const Seconds& seconds, double at_least_ms) {
    const Uint64 end = SDL_GetPerformanceCounter();
    const Uint64 from = woken_ ? woken_ : now;
    const double total = seconds(end - from) * 1000;
    if (total < at_least_ms) return;
    const auto& c = renderer_.LastRepaint();
    const Uint64 presented = end - stepped - c.survey - c.draw;
    std::fprintf(
        stderr,
        "[%.3f] frame %.2f ms: input %.2f, step %.2f, survey %.2f, draw %.2f (%dx%d in %d), "
        "present %.2f, textures made %d\n",
        std::chrono::duration<double, std::milli>(
            std::chrono::steady_clock::now().time_since_epoch())
            .count(),
        total, seconds(handled_) * 1000, seconds(stepped - now) * 1000, seconds(c.survey) * 1000,
        seconds(c.draw) * 1000, c.area_w, c.area_h, c.areas, seconds(presented) * 1000, c.made);
  }

  // Sleeps until `deadline` (seconds on the performance counter) or until an event that should
  // be answered now; events that can wait for the frame (pointer motion) are handled as they
  // come and the sleep goes on.
  template <typename Seconds>
  void WaitForFrameOrInput(double deadline, const Seconds& seconds) {
    for (;;) {
      const double left = deadline - seconds(SDL_GetPerformanceCounter());
      if (left <= 0) return;
      SDL_Event e;
      // Whole milliseconds, rounded down: waking a little early costs a short second wait.
      const int ms = static_cast<int>(left * 1000);
      if (ms <= 0) {
        if (SDL_PollEvent(&e) && Handle(e, true)) return;
        continue;
      }
      if (!SDL_WaitEventTimeout(&e, ms)) continue;
      const Uint64 at = SDL_GetPerformanceCounter();
      const bool now = Handle(e, true);
      handled_ += SDL_GetPerformanceCounter() - at;
      if (now) {
        woken_ = at;
        return;
      }
    }
  }

  // The design space takes the window's shape (as the world's match says) and the device
  // reports the window as its screen, all of it safe.
  void FitScreen() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(sdl_, &w, &h) != 0 || w <= 0 || h <= 0) return;
    GetWorld().FitToOutput({static_cast<float>(w), static_cast<float>(h)});
    if (auto* device = dynamic_cast<plat::os::DesktopDevice*>(plat::os::Current()))
      device->SetScreen(w, h);
    const plat::ui::Vec2 s = GetWorld().ScreenSize();
    const int lw = static_cast<int>(std::lround(s.x)), lh = static_cast<int>(std::lround(s.y));
    if (lw != logical_w_ || lh != logical_h_) {
      SDL_RenderSetLogicalSize(sdl_, lw, lh);
      logical_w_ = lw;
      logical_h_ = lh;
    }
  }

  // `player_input`: mouse and keys reach the game (a script brings its own input instead).
  void Pump(bool player_input) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e, player_input);
  }

  // True for an event the player should see answered now: a press, a release, a key, typing,
  // the window shown again or resized, quitting.
  bool Handle(const SDL_Event& e, bool player_input) {
    plat::ui::World& world = GetWorld();
    if (e.type == SDL_QUIT) {
      GetEngine().Quit();
      return true;
    }
    if (!player_input) return false;
    if (e.type == SDL_WINDOWEVENT) {
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
          GetEngine().SetApplicationPaused(true);
          return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          GetEngine().SetApplicationPaused(false);
          return true;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          // The window's picture may be gone even where nothing in the game changed.
          redraw_ = true;
          return true;
        default:
          return false;
      }
    }
    switch (e.type) {
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button != SDL_BUTTON_LEFT) return false;
        world.PointerDown({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
        return true;
      case SDL_MOUSEMOTION:
        world.PointerMove({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
        return false;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT) return false;
        world.PointerUp({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
        return true;
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
          world.BackKey();
        } else if (auto* f = FocusedInput(world)) {
          if (e.key.keysym.sym == SDLK_BACKSPACE && !f->GetText().empty()) {
            std::string t = f->GetText();
            size_t cut = t.size() - 1;
            while (cut > 0 && (static_cast<unsigned char>(t[cut]) & 0xC0) == 0x80) --cut;
            f->SetText(t.substr(0, cut));
          } else if (e.key.keysym.sym == SDLK_RETURN) {
            f->Type(f->GetText());
          }
        }
        return true;
      case SDL_TEXTINPUT:
        if (auto* f = FocusedInput(world)) f->SetText(f->GetText() + e.text.text);
        return true;
      default:
        return false;
    }
  }

  SDL_Renderer* sdl_;
  Renderer renderer_;
  int logical_w_ = 0, logical_h_ = 0;
  bool redraw_ = false;             // the window needs its picture again, changed or not
  Uint64 handled_ = 0, woken_ = 0;  // for the frame trace: input handling, the event that woke
};
}  // namespace

int RunWindow(plat::Engine& engine, plat::ui::World& world, const ScriptRun& script) {
  SdlSession sdl;
  if (!sdl.ok) {
    plat::log::Error(std::string("cannot open a window: ") + SDL_GetError());
    return 1;
  }
  std::unique_ptr<SDL_Window, WindowDeleter> window(
      SDL_CreateWindow("Lark", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 375, 667,
                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
  if (!window) {
    plat::log::Error(std::string("cannot open a window: ") + SDL_GetError());
    return 1;
  }
  std::unique_ptr<SDL_Renderer, RendererDeleter> sdl_renderer(
      SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
  if (sdl_renderer && RasterisedOnTheCpu(sdl_renderer.get())) {
    // Without a graphics chip, OpenGL is drawn by a CPU rasteriser that costs several times what
    // SDL's own drawing does for the same pixels, and more again to show each frame; then the
    // window is drawn by SDL and shown straight from its memory.
    plat::log::Info("no graphics chip: the window is drawn in software");
    sdl_renderer.reset();
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  }
  if (!sdl_renderer)
    sdl_renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!sdl_renderer) {
    plat::log::Error(std::string("cannot draw in the window: ") + SDL_GetError());
    return 1;
  }
  auto text = TextEngine::Open();
  if (!text) {
    plat::log::Error(text.error());
    return 1;
  }
  SDL_StartTextInput();
  int code = 0;
  {
    WindowDriver driver(engine, world, sdl_renderer.get(), **text);
    code = script ? script(driver) : driver.Play();
  }
  SDL_StopTextInput();
  return code;
}

}  // namespace Lark::frontend
