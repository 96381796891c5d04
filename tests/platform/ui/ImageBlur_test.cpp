/*
 * Checks the two image operations on small pictures whose results can be worked out by hand: block
 * averaging in the downscale and the reach of the box blur.
 */
#include <gtest/gtest.h>

#include "platform/ui/ImageBlur.h"

namespace Lark::test {
namespace {

plat::ui::ImageData Solid(int w, int h, uint8_t v) {
  plat::ui::ImageData img;
  img.width = w;
  img.height = h;
  img.rgba.assign(static_cast<size_t>(w) * h * 4, v);
  return img;
}

TEST(ImageBlur, DownscaleAveragesBlocks) {
  auto img = Solid(8, 4, 0);
  for (int y = 0; y < 4; ++y) img.rgba[(y * 8 + 1) * 4] = 200;  // column 1 bright
  auto small = plat::ui::Downscale(img, 4);
  ASSERT_EQ(small->width, 2);
  ASSERT_EQ(small->height, 1);
  // The first 4 x 4 block has 4 of its 16 pixels at 200 in the red channel: 4 * 200 / 16 = 50. The
  // bright column lies outside the second block, whose red is at index 4.
  EXPECT_EQ(small->rgba[0], 50);
  EXPECT_EQ(small->rgba[4], 0);
  EXPECT_EQ(plat::ui::Downscale(plat::ui::ImageData{}, 4)->width, 0) << "nothing in, nothing out";
}

TEST(ImageBlur, BlurSpreadsASpikeAndKeepsFlatAreas) {
  auto flat = Solid(20, 20, 90);
  plat::ui::BoxBlur(flat, 3, 3);
  // Equality of the whole buffer covers the borders too: pixels beyond the edge must not count as
  // black, or the rim would darken.
  EXPECT_EQ(flat.rgba, Solid(20, 20, 90).rgba);

  auto spike = Solid(21, 21, 0);
  spike.rgba[(10 * 21 + 10) * 4] = 255;
  plat::ui::BoxBlur(spike, 2, 1);
  EXPECT_GT(spike.rgba[(10 * 21 + 12) * 4], 0) << "reaches the radius";
  EXPECT_EQ(spike.rgba[(10 * 21 + 13) * 4], 0) << "and no further";
  EXPECT_LT(spike.rgba[(10 * 21 + 10) * 4], 255);
}

}  // namespace
}  // namespace Lark::test
