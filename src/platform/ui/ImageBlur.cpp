/*
 * Shrinks and blurs RGBA8 pictures on the CPU. Downscale averages blocks into a new, smaller
 * picture and leaves its source alone, while BoxBlur works in place, sending each row and then
 * each column through BlurLine. Both check that the buffer really holds width × height × 4 bytes
 * before touching it; a bad picture yields an empty result or stays unchanged.
 */
#include "platform/ui/ImageBlur.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace plat::ui {

std::shared_ptr<ImageData> Downscale(const ImageData& src, int factor) {
  auto out = std::make_shared<ImageData>();
  if (src.width <= 0 || src.height <= 0 ||
      src.rgba.size() < static_cast<size_t>(src.width) * src.height * 4) {
    return out;
  }
  factor = std::max(1, factor);
  const int w = std::max(1, src.width / factor), h = std::max(1, src.height / factor);
  // A side shorter than the factor becomes one block of its full length, so reads stay inside the
  // source. Leftover pixels are dropped: width 10 at factor 4 gives 2 columns, and source columns
  // 8 and 9 go unread.
  const int fx = std::min(factor, src.width), fy = std::min(factor, src.height);
  out->width = w;
  out->height = h;
  out->rgba.resize(static_cast<size_t>(w) * h * 4);
  const uint32_t n = static_cast<uint32_t>(fx * fy);
  std::vector<uint32_t> acc(static_cast<size_t>(w) * 4);
  for (int y = 0; y < h; ++y) {
    std::fill(acc.begin(), acc.end(), 0);
    for (int sy = y * fy; sy < y * fy + fy; ++sy) {
      const uint8_t* row = src.rgba.data() + static_cast<size_t>(sy) * src.width * 4;
      for (int x = 0; x < w; ++x) {
        const uint8_t* p = row + static_cast<size_t>(x) * fx * 4;
        uint32_t* a = acc.data() + static_cast<size_t>(x) * 4;
        for (int k = 0; k < fx; ++k, p += 4) {
          a[0] += p[0];
          a[1] += p[1];
          a[2] += p[2];
          a[3] += p[3];
        }
      }
    }
    uint8_t* dst = out->rgba.data() + static_cast<size_t>(y) * w * 4;
    for (size_t i = 0; i < acc.size(); ++i) dst[i] = static_cast<uint8_t>((acc[i] + n / 2) / n);
  }
  out->version = 1;
  return out;
}

namespace {
// One box pass along a line of `count` pixels `stride` bytes apart, edges repeated.
void BlurLine(uint8_t* line, int count, size_t stride, int radius, std::vector<uint8_t>& tmp) {
  // The line is overwritten as the window moves, so the sums must read from this untouched copy.
  tmp.resize(static_cast<size_t>(count) * 4);
  for (int i = 0; i < count; ++i) {
    std::copy_n(line + static_cast<size_t>(i) * stride, 4, tmp.data() + static_cast<size_t>(i) * 4);
  }
  const int span = 2 * radius + 1;
  auto at = [&](int i) {
    return tmp.data() + static_cast<size_t>(std::clamp(i, 0, count - 1)) * 4;
  };
  int sum[4] = {0, 0, 0, 0};
  for (int i = -radius; i <= radius; ++i) {
    const uint8_t* p = at(i);
    for (int c = 0; c < 4; ++c) sum[c] += p[c];
  }
  for (int i = 0; i < count; ++i) {
    uint8_t* d = line + static_cast<size_t>(i) * stride;
    for (int c = 0; c < 4; ++c) d[c] = static_cast<uint8_t>((sum[c] + span / 2) / span);
    const uint8_t* in = at(i + radius + 1);
    const uint8_t* out = at(i - radius);
    // Sliding the window costs one add and one subtract per channel, whatever the radius. With
    // radius 1 and values 10, 20, 60 the sums run 40, 90, 140, and the rounded results are 13, 30,
    // 47.
    for (int c = 0; c < 4; ++c) sum[c] += in[c] - out[c];
  }
}
}  // namespace

void BoxBlur(ImageData& img, int radius, int passes) {
  if (radius <= 0 || passes <= 0 || img.width <= 0 || img.height <= 0 ||
      img.rgba.size() < static_cast<size_t>(img.width) * img.height * 4) {
    return;
  }
  std::vector<uint8_t> tmp;
  const size_t row = static_cast<size_t>(img.width) * 4;
  for (int p = 0; p < passes; ++p) {
    for (int y = 0; y < img.height; ++y) {
      BlurLine(img.rgba.data() + y * row, img.width, 4, radius, tmp);
    }
    for (int x = 0; x < img.width; ++x) {
      BlurLine(img.rgba.data() + static_cast<size_t>(x) * 4, img.height, row, radius, tmp);
    }
  }
  ++img.version;
}

}  // namespace plat::ui
