// A picture in memory: 8-bit RGBA, straight (not premultiplied) alpha, rows top to bottom.
// Used by the software pose renderer and the art generators; PNG in and out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Result.h"

namespace plat::skel {

struct RgbaImage {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4

  RgbaImage() = default;
  RgbaImage(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4, 0) {}

  uint8_t* At(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
  const uint8_t* At(int x, int y) const {
    return &pixels[(static_cast<size_t>(y) * width + x) * 4];
  }
};

// Decodes PNG (or any format the image library reads) from memory.
Result<RgbaImage> DecodeImage(const std::vector<uint8_t>& bytes, const std::string& name);
Result<void> SavePng(const RgbaImage& image, const std::string& file);

}  // namespace plat::skel
