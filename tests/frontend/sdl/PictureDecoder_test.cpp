// Pictures decoded on the worker: the same pixels as a decode on the spot, handed out once, and
// never waited for.
#include "frontend/sdl/PictureDecoder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace Lark::test {
namespace {

using Lark::frontend::PictureDecoder;
using Lark::frontend::SurfacePtr;

// A 3 x 2 PNG whose pixels all differ, numbered by `seed`.
std::vector<uint8_t> Png(int seed) {
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, 3, 2, 32, SDL_PIXELFORMAT_RGBA32));
  auto* px = static_cast<uint8_t*>(s->pixels);
  for (int i = 0; i < s->pitch * 2; ++i) px[i] = static_cast<uint8_t>(seed * 31 + i * 7);
  std::vector<uint8_t> out(4096);
  SDL_RWops* rw = SDL_RWFromMem(out.data(), static_cast<int>(out.size()));
  EXPECT_EQ(IMG_SavePNG_RW(s.get(), rw, 0), 0) << IMG_GetError();
  out.resize(static_cast<size_t>(SDL_RWtell(rw)));
  SDL_RWclose(rw);
  return out;
}

std::vector<uint8_t> Rgba(SDL_Surface* s) {
  SurfacePtr c(SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0));
  const auto* p = static_cast<const uint8_t*>(c->pixels);
  return {p, p + c->pitch * c->h};
}

// Jobs run in order, and a picture that cannot be decoded is forgotten once tried: when the
// garbage queued last is gone, everything before it is done.
void WaitPast(PictureDecoder& d, const std::string& sentinel) {
  d.Queue(sentinel, {1, 2, 3});
  while (d.Has(sentinel)) std::this_thread::yield();
}

TEST(PictureDecoder, HandsOutTheDecodedPixelsOnceAndForgetsWhatCannotBeDecoded) {
  PictureDecoder d;
  EXPECT_EQ(d.Take("bg/a"), nullptr) << "nothing queued";
  const std::vector<uint8_t> bytes = Png(1);
  d.Queue("bg/a", bytes);
  EXPECT_TRUE(d.Has("bg/a"));
  WaitPast(d, "broken");
  SurfacePtr got = d.Take("bg/a");
  ASSERT_NE(got, nullptr);
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SurfacePtr direct(IMG_Load_RW(rw, 1));
  EXPECT_EQ(Rgba(got.get()), Rgba(direct.get()));
  EXPECT_EQ(d.Take("bg/a"), nullptr) << "taken once";
  EXPECT_FALSE(d.Has("bg/a"));
  EXPECT_EQ(d.Take("broken"), nullptr);
}

TEST(PictureDecoder, KeepsOnlyTheNewestPicturesNobodyTook) {
  PictureDecoder d;
  const size_t n = PictureDecoder::kKeep + 3;
  for (size_t i = 0; i < n; ++i) d.Queue(std::to_string(i), Png(static_cast<int>(i)));
  WaitPast(d, "end");
  for (size_t i = 0; i < n; ++i) {
    const bool kept = i >= n - PictureDecoder::kKeep;
    EXPECT_EQ(d.Take(std::to_string(i)) != nullptr, kept) << i;
  }
}

TEST(PictureDecoder, KeepsNoMorePixelsThanItsBoundButTheNewestPicture) {
  struct Case {
    int64_t bound;  // pixels
    size_t kept;    // newest 3 x 2 pictures of 5
  };
  for (const Case& c : {Case{18, 3}, Case{17, 2}, Case{6, 1}, Case{1, 1}}) {
    PictureDecoder d(PictureDecoder::kKeep, c.bound);
    for (int i = 0; i < 5; ++i) d.Queue(std::to_string(i), Png(i));
    WaitPast(d, "end");
    for (int i = 0; i < 5; ++i) {
      const bool kept = static_cast<size_t>(i) >= 5 - c.kept;
      EXPECT_EQ(d.Take(std::to_string(i)) != nullptr, kept) << "bound " << c.bound << ", " << i;
    }
  }
}

}  // namespace
}  // namespace Lark::test
