#include "frontend/sdl/Window.h"

#include <SDL.h>
#include <SDL_image.h>

#include <memory>

#include "frontend/sdl/Renderer.h"
#include "frontend/sdl/TextEngine.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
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

plat::ui::InputField* FocusedInput(plat::ui::World& world) {
  std::vector<plat::ui::InputField*> fields;
  for (const auto& r : world.Roots()) r->GetInChildren(fields);
  for (auto* f : fields) {
    if (f->Focused()) return f;
  }
  return nullptr;
}
}  // namespace

int RunWindow(plat::Engine& engine, plat::ui::World& world) {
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
  if (!sdl_renderer)
    sdl_renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!sdl_renderer) {
    plat::log::Error(std::string("cannot draw in the window: ") + SDL_GetError());
    return 1;
  }
  SDL_RenderSetLogicalSize(sdl_renderer.get(), static_cast<int>(plat::ui::kDesignWidth),
                           static_cast<int>(plat::ui::kDesignHeight));
  auto text = TextEngine::Open();
  if (!text) {
    plat::log::Error(text.error());
    return 1;
  }
  TextEngine& text_engine = **text;
  Renderer renderer(sdl_renderer.get(), text_engine);
  world.SetTextMeasurer(text_engine.MakeMeasurer());
  world.SetScreenCapture(std::make_unique<RendererCapture>(renderer, world));

  Uint64 last = SDL_GetPerformanceCounter();
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  SDL_StartTextInput();
  while (!engine.QuitRequested()) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          engine.Quit();
          break;
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.button == SDL_BUTTON_LEFT) {
            world.PointerDown({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
          }
          break;
        case SDL_MOUSEMOTION:
          world.PointerMove({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.button == SDL_BUTTON_LEFT) {
            world.PointerUp({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
          }
          break;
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
          break;
        case SDL_TEXTINPUT:
          if (auto* f = FocusedInput(world)) f->SetText(f->GetText() + e.text.text);
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) engine.SetApplicationPaused(true);
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine.SetApplicationPaused(false);
          break;
        default:
          break;
      }
    }
    Uint64 now = SDL_GetPerformanceCounter();
    double dt = static_cast<double>(now - last) / freq;
    last = now;
    engine.Step(dt > 0.1 ? 0.1 : dt);
    renderer.Draw(world);
    SDL_RenderPresent(sdl_renderer.get());
    double frame = engine.FrameDuration();
    double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
    if (spent < frame) SDL_Delay(static_cast<Uint32>((frame - spent) * 1000));
  }
  SDL_StopTextInput();
  world.SetTextMeasurer(nullptr);
  world.SetScreenCapture(nullptr);
  return 0;
}

}  // namespace Lark::frontend
