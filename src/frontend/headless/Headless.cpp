#include "frontend/headless/Headless.h"

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>

#include "frontend/sdl/Renderer.h"
#include "frontend/sdl/TextEngine.h"
#include "platform/core/Activity.h"
#include "platform/core/Engine.h"
#include "platform/ui/World.h"

namespace Lark::frontend {

struct Headless::Sdl {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  ~Sdl() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
  }
};

plat::Result<std::unique_ptr<Headless>> Headless::Open(plat::Engine& engine,
                                                       plat::ui::World& world) {
  auto h = std::unique_ptr<Headless>(new Headless(engine, world));
  h->sdl_ = std::make_unique<Sdl>();
  const int w = static_cast<int>(plat::ui::kDesignWidth),
            hh = static_cast<int>(plat::ui::kDesignHeight);
  h->sdl_->surface = SDL_CreateRGBSurfaceWithFormat(0, w, hh, 32, SDL_PIXELFORMAT_ABGR8888);
  if (!h->sdl_->surface) return plat::Fail(std::string("offscreen surface: ") + SDL_GetError());
  h->sdl_->renderer = SDL_CreateSoftwareRenderer(h->sdl_->surface);
  if (!h->sdl_->renderer) return plat::Fail(std::string("software renderer: ") + SDL_GetError());
  auto text = TextEngine::Open();
  if (!text) return plat::Fail(text.error());
  h->text_ = std::move(text.value());
  h->renderer_ = std::make_unique<Renderer>(h->sdl_->renderer, *h->text_);
  world.SetTextMeasurer(h->text_->MakeMeasurer());
  world.SetScreenCapture(std::make_unique<RendererCapture>(*h->renderer_, world));
  return h;
}

Headless::Headless(plat::Engine& e, plat::ui::World& w) : engine_(e), world_(w) {}

Headless::~Headless() {
  world_.SetTextMeasurer(nullptr);
  world_.SetScreenCapture(nullptr);
  renderer_.reset();
  sdl_.reset();
}

void Headless::Frame() {
  auto start = std::chrono::steady_clock::now();
  engine_.Step(engine_.FrameDuration());
  if (plat::activity::Pending() > 0) {
    // Something outside (a request, a worker) is running: let real time keep up.
    auto frame = std::chrono::duration<double>(engine_.FrameDuration());
    auto spent = std::chrono::steady_clock::now() - start;
    if (spent < frame) std::this_thread::sleep_for(frame - spent);
  }
}

void Headless::Frames(int n) {
  for (int i = 0; i < n && !engine_.QuitRequested(); ++i) Frame();
}

bool Headless::RunUntil(double seconds, const std::function<bool()>& done) {
  double end = engine_.UnscaledTime() + seconds;
  while (!done()) {
    if (engine_.UnscaledTime() >= end || engine_.QuitRequested()) return done();
    Frame();
  }
  return true;
}

std::vector<uint8_t> Headless::Capture(int* w, int* h) {
  renderer_->Draw(world_);
  SDL_RenderPresent(sdl_->renderer);
  SDL_Surface* s = sdl_->surface;
  *w = s->w;
  *h = s->h;
  std::vector<uint8_t> out(static_cast<size_t>(s->w) * s->h * 4);
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y) {
    std::memcpy(out.data() + static_cast<size_t>(y) * s->w * 4,
                static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                static_cast<size_t>(s->w) * 4);
  }
  SDL_UnlockSurface(s);
  return out;
}

plat::Result<void> Headless::Screenshot(const std::string& file) {
  renderer_->Draw(world_);
  SDL_RenderPresent(sdl_->renderer);
  if (IMG_SavePNG(sdl_->surface, file.c_str()) != 0) {
    return plat::Fail("cannot write screenshot " + file + ": " + IMG_GetError());
  }
  return {};
}

}  // namespace Lark::frontend
