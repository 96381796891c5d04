/*
 * Draws an animated skeleton's pose into an in-memory RGBA picture and checks single pixels, then
 * checks saving and decoding PNG data. Poses come from one update of the animation, a lookup turns
 * image names into small solid pictures, and the draw options supply position, opacity and
 * silhouette. An update must come before drawing because it produces the pose that is drawn.
 */
#include "platform/skeleton/PoseRasterizer.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/skeleton/SkeletonAnimation.h"
#include "support/SkeletonFixture.h"
#include "support/TempDir.h"

namespace Lark::test {
namespace {

using plat::skel::RgbaImage;

RgbaImage Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  RgbaImage img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = img.At(x, y);
      p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
    }
  return img;
}

class PoseRasterizerTest : public ::testing::Test {
 protected:
  // The pictures are far smaller than the areas they cover: the 4 x 8 body fills 40 x 80, so
  // drawing must stretch it tenfold.
  std::map<std::string, RgbaImage> images{{"img/body", Solid(4, 8, 200, 0, 0)},
                                          {"img/body_dark", Solid(4, 8, 50, 0, 0)},
                                          {"img/eye_open", Solid(2, 2, 0, 0, 255)},
                                          {"img/sweat", Solid(2, 2, 0, 255, 255)}};
  // Reads the map at the time of the call, so a test may change images after setup. An unknown
  // name gives null.
  plat::skel::ImageLookup lookup = [this](const std::string& p) -> const RgbaImage* {
    auto it = images.find(p);
    return it == images.end() ? nullptr : &it->second;
  };
  plat::skel::SkeletonAnimation anim{Lark::test::TestSkeleton()};
  RgbaImage target{100, 200};
  // Skeleton origin at the bottom centre of the picture.
  plat::skel::DrawOptions options = [] {
    plat::skel::DrawOptions o;
    // Moves skeleton coordinates into the picture: the body's centre (0, -100) lands on pixel (50,
    // 90).
    o.view = plat::skel::Affine::Translate(50, 190);
    return o;
  }();

  std::array<int, 4> Pixel(int x, int y) {
    const uint8_t* p = target.At(x, y);
    return {p[0], p[1], p[2], p[3]};
  }
};

TEST_F(PoseRasterizerTest, DrawsSlotsInOrderWithTheirPictures) {
  anim.Update(0.01f);
  plat::skel::DrawPose(anim.CurrentPose(), lookup, target, options);
  // Body: 40 x 80 centred at (0, -100) -> pixels x 30..70, y 50..130.
  EXPECT_EQ(Pixel(50, 110), (std::array<int, 4>{200, 0, 0, 255}));
  // The eye is drawn over the body at (0, -120).
  EXPECT_EQ(Pixel(50, 70), (std::array<int, 4>{0, 0, 255, 255}));
  EXPECT_EQ(Pixel(5, 5)[3], 0);
  // One pixel left of the body's edge at x = 30.
  EXPECT_EQ(Pixel(29, 110)[3], 0);
  // The sweat drop at (30, -150).
  EXPECT_EQ(Pixel(80, 40), (std::array<int, 4>{0, 255, 255, 255}));
}

TEST_F(PoseRasterizerTest, OverallAlphaAndSilhouette) {
  anim.Update(0.01f);
  options.alpha = 0.5f;
  plat::skel::DrawPose(anim.CurrentPose(), lookup, target, options);
  EXPECT_NEAR(Pixel(50, 110)[3], 128, 1);
  // Red stays at 200 under half opacity, so colour is stored without being multiplied by alpha.
  EXPECT_EQ(Pixel(50, 110)[0], 200);

  // A new transparent target keeps the half-opaque first drawing from blending into the
  // silhouette.
  target = RgbaImage(100, 200);
  options.alpha = 1;
  options.silhouette = plat::skel::Color{0.1f, 0.1f, 0.1f, 1};
  plat::skel::DrawPose(anim.CurrentPose(), lookup, target, options);
  // 0.1 of 255 is 25.5, which rounds to 26. Body and eye share it because the silhouette replaces
  // their colours.
  EXPECT_EQ(Pixel(50, 110), (std::array<int, 4>{26, 26, 26, 255}));
  EXPECT_EQ(Pixel(50, 70), (std::array<int, 4>{26, 26, 26, 255}));
}

TEST_F(PoseRasterizerTest, MissingPicturesAreSkipped) {
  images.erase("img/body");
  anim.Update(0.01f);
  plat::skel::DrawPose(anim.CurrentPose(), lookup, target, options);
  EXPECT_EQ(Pixel(50, 110)[3], 0);
  EXPECT_EQ(Pixel(50, 70)[2], 255);
}

TEST(RgbaImage, PngRoundTripAndCorruptInput) {
  RgbaImage img = Solid(3, 2, 10, 20, 30);
  // A fully transparent pixel that still has colour checks that saving keeps the RGB bytes beneath
  // zero alpha.
  img.At(1, 1)[3] = 0;
  Lark::test::TempDir tmp;
  std::string file = tmp / "roundtrip.png";
  ASSERT_TRUE(plat::skel::SavePng(img, file).ok());
  FILE* f = fopen(file.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::vector<uint8_t> bytes;
  // The int keeps EOF distinct from a 0xFF byte, which is common in image data.
  for (int c; (c = fgetc(f)) != EOF;) bytes.push_back(static_cast<uint8_t>(c));
  fclose(f);
  auto back = plat::skel::DecodeImage(bytes, "roundtrip.png");
  ASSERT_TRUE(back.ok()) << back.error();
  EXPECT_EQ(back->width, 3);
  EXPECT_EQ(back->pixels, img.pixels);

  bytes.resize(bytes.size() / 2);
  EXPECT_FALSE(plat::skel::DecodeImage(bytes, "half.png").ok());
  EXPECT_FALSE(plat::skel::DecodeImage({}, "empty.png").ok());
}

}  // namespace
}  // namespace Lark::test
