/*
 * Converts between encoded image bytes and a tightly packed RGBA buffer, with SDL surfaces as the
 * go-between. Each failure is returned as text that starts with the caller's name for the picture.
 */
#include "platform/skeleton/RgbaImage.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <memory>

namespace plat::skel {

namespace {
struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;
}  // namespace

Result<RgbaImage> DecodeImage(const std::vector<uint8_t>& bytes, const std::string& name) {
  if (bytes.empty()) return Fail(name + ": empty image");
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return Fail(name + ": " + SDL_GetError());
  // The 1 hands `rw` to the loader, which closes it whether or not decoding succeeds.
  Surface loaded(IMG_Load_RW(rw, 1));
  if (!loaded) return Fail(name + ": cannot decode image: " + IMG_GetError());
  // RGBA32 means the bytes lie in memory as R, G, B, A on any endianness, matching the buffer.
  Surface rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
  if (!rgba) return Fail(name + ": " + SDL_GetError());
  RgbaImage out(rgba->w, rgba->h);
  if (SDL_LockSurface(rgba.get()) != 0) return Fail(name + ": " + SDL_GetError());
  // Rows are copied singly because the surface's pitch may include padding: a row of 3 pixels
  // holds 12 bytes, but its pitch can be larger.
  for (int y = 0; y < rgba->h; ++y) {
    std::memcpy(out.At(0, y), static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch,
                static_cast<size_t>(rgba->w) * 4);
  }
  SDL_UnlockSurface(rgba.get());
  return out;
}

Result<void> SavePng(const RgbaImage& image, const std::string& file) {
  if (image.width <= 0 || image.height <= 0) return Fail(file + ": empty image");
  // The surface only borrows the pixels; SDL does not write through it when saving.
  Surface s(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.pixels.data()),
                                               image.width, image.height, 32, image.width * 4,
                                               SDL_PIXELFORMAT_RGBA32));
  if (!s) return Fail(file + ": " + SDL_GetError());
  if (IMG_SavePNG(s.get(), file.c_str()) != 0)
    return Fail(file + ": cannot write PNG: " + IMG_GetError());
  return {};
}

}  // namespace plat::skel
