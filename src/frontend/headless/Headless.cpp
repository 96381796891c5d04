/*
 * Renders the UI world into a design-sized surface in memory and hands its pixels back. Open
 * builds the surface, the SDL renderer, the text engine and the Renderer in that order, since each
 * later step needs the earlier ones, then gives the world a text measurer and a screen capture
 * made from them. Draw goes through Capture, which renders, presents and copies the surface out.
 */
#include "frontend/headless/Headless.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "frontend/sdl/Renderer.h"
#include "frontend/sdl/TextEngine.h"
#include "platform/core/Engine.h"
#include "platform/ui/World.h"

namespace Lark::frontend {

struct Headless::Sdl {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  // The software renderer draws into the surface, so it has to go first.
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

Headless::Headless(plat::Engine& e, plat::ui::World& w) : FrameDriver(e, w) {}

Headless::~Headless() {
  // The world is only referenced here, so its two hooks are cleared before the objects they were
  // made from are destroyed.
  GetWorld().SetTextMeasurer(nullptr);
  GetWorld().SetScreenCapture(nullptr);
  renderer_.reset();
  sdl_.reset();
}

DrawnFrame Headless::Draw() {
  // The surface has the design size, so scale stays at 1.
  DrawnFrame f;
  f.rgba = Capture(&f.width, &f.height);
  return f;
}

std::vector<uint8_t> Headless::Capture(int* w, int* h) {
  renderer_->Draw(GetWorld());
  SDL_RenderPresent(sdl_->renderer);
  SDL_Surface* s = sdl_->surface;
  *w = s->w;
  *h = s->h;
  std::vector<uint8_t> out(static_cast<size_t>(s->w) * s->h * 4);
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y) {
    // Copied row by row because the surface's pitch may exceed width * 4, while the result is
    // tightly packed.
    std::memcpy(out.data() + static_cast<size_t>(y) * s->w * 4,
                static_cast<uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                static_cast<size_t>(s->w) * 4);
  }
  SDL_UnlockSurface(s);
  return out;
}

}  // namespace Lark::frontend
