/*
 * Checks that picture dimensions are read from raw PNG and JPEG header bytes, and that a UI image
 * can resize its node to match its sprite. The first test feeds byte arrays straight to the size
 * reader and expects an empty optional for input it refuses. The second installs a resource loader
 * that knows a single path, so the size travels from loader bytes through the sprite to the node's
 * transform.
 */
#include "platform/res/ImageSize.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/res/ResourceSource.h"
#include "platform/ui/Components.h"
#include "platform/ui/Node.h"

namespace Lark::test {
namespace {

using plat::res::Bytes;
using plat::res::PixelSize;

// Builds the first 24 bytes of a PNG: 16 fixed bytes, then width and height, high byte first. A
// width of 600 (0x258) becomes 00 00 02 58.
Bytes PngHeader(uint32_t w, uint32_t h) {
  Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (uint32_t v : {w, h})
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
  return b;
}

// SOI, an APP0 segment to skip, then a baseline frame of 480 × 270.
const Bytes kJpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0x4A, 0x46, 0xFF, 0xC0, 0x00,
                     0x11, 0x08, 0x01, 0x0E, 0x01, 0xE0, 0x03, 0x01, 0x22, 0x00};

TEST(ImageSize, ReadsPngAndJpegHeadersAndRefusesTheRest) {
  struct Case {
    const char* what;
    Bytes bytes;
    std::optional<PixelSize> size;
  };
  // Cutting this to 20 bytes keeps the whole width but loses the height.
  const Bytes png = PngHeader(600, 150);
  const std::vector<Case> cases = {
      {"png", png, PixelSize{600, 150}},
      {"jpeg", kJpeg, PixelSize{480, 270}},
      {"truncated png", Bytes(png.begin(), png.begin() + 20), std::nullopt},
      {"zero width", PngHeader(0, 10), std::nullopt},
      {"absurd height", PngHeader(10, 1u << 31), std::nullopt},
      {"jpeg cut inside a segment", Bytes(kJpeg.begin(), kJpeg.begin() + 12), std::nullopt},
      {"jpeg with a zero-length segment", {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x00, 0xFF}, std::nullopt},
      {"text", {'h', 'e', 'l', 'l', 'o'}, std::nullopt},
      {"empty", {}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(plat::res::ImageSize(c.bytes), c.size) << c.what;
}

TEST(ImageSize, AnImageTakesItsSpritesSize) {
  plat::res::SetLoader([](std::string_view path, plat::res::AssetType) -> std::optional<Bytes> {
    if (path == "Images/banner") return PngHeader(640, 200);
    return std::nullopt;
  });
  plat::ui::Node n;
  auto& img = n.Add<plat::ui::Image>();
  n.Transform().size = {10, 10};
  img.sprite = "Images/missing";
  EXPECT_FALSE(img.SetNativeSize());
  EXPECT_EQ(n.Transform().size, (plat::ui::Vec2{10, 10}));
  img.sprite = "Images/banner";
  EXPECT_TRUE(img.SetNativeSize());
  EXPECT_EQ(n.Transform().size, (plat::ui::Vec2{640, 200}));
  // The loader is set outside the node, so it is cleared here to stop later tests resolving
  // sprites through this lambda.
  plat::res::SetLoader(nullptr);
}

}  // namespace
}  // namespace Lark::test
