/*
 * Steps the engine in frames of fixed length and saves drawn frames as PNG files. Frames and
 * RunUntil both go through the virtual Frame, whose default is a single Step, and stop once the
 * engine wants to quit. Screenshot passes the subclass's Draw result to SavePng.
 */
#include "frontend/sdl/FrameDriver.h"

#include <SDL.h>
#include <SDL_image.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/core/Activity.h"
#include "platform/core/Engine.h"

namespace Lark::frontend {

void FrameDriver::Step() {
  auto start = std::chrono::steady_clock::now();
  engine_.Step(engine_.FrameDuration());
  if (plat::activity::Pending() > 0) {
    auto frame = std::chrono::duration<double>(engine_.FrameDuration());
    auto spent = std::chrono::steady_clock::now() - start;
    // Sleeps just for what the step left of the frame; a step that overran is not made up for.
    if (spent < frame) std::this_thread::sleep_for(frame - spent);
  }
}

void FrameDriver::Frame() {
  Step();
}

void FrameDriver::Frames(int n) {
  for (int i = 0; i < n && !engine_.QuitRequested(); ++i) Frame();
}

bool FrameDriver::RunUntil(double seconds, const std::function<bool()>& done) {
  double end = engine_.UnscaledTime() + seconds;
  while (!done()) {
    // The condition is tested before the first frame, so zero seconds still checks it, and once
    // more at the end.
    if (engine_.UnscaledTime() >= end || engine_.QuitRequested()) return done();
    Frame();
  }
  return true;
}

plat::Result<void> FrameDriver::Screenshot(const std::string& file) {
  // A script names where its pictures go; the folder is made for it.
  std::error_code ec;
  auto parent = std::filesystem::path(file).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  return SavePng(Draw(), file);
}

plat::Result<void> SavePng(const DrawnFrame& f, const std::string& file) {
  if (f.width <= 0 || f.height <= 0 || f.rgba.size() < static_cast<size_t>(f.width) * f.height * 4)
    return plat::Fail("nothing was drawn for " + file);
  // The surface borrows the frame's pixels without copying, so the frame must outlive it; freeing
  // the surface leaves them alone.
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(f.rgba.data()), f.width, f.height, 32,
                                         f.width * 4, SDL_PIXELFORMAT_ABGR8888);
  if (!s) return plat::Fail(std::string("screenshot surface: ") + SDL_GetError());
  int rc = IMG_SavePNG(s, file.c_str());
  SDL_FreeSurface(s);
  if (rc != 0) return plat::Fail("cannot write screenshot " + file + ": " + IMG_GetError());
  return {};
}

}  // namespace Lark::frontend
