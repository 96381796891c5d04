// The art's rasteriser: shapes cover exactly their area, their edges are anti-aliased, shapes
// drawn as one path fill once where they overlap, gradients run from end to end.
#include "tools/art/Canvas.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Lark::test {
namespace {

using namespace Lark::art;

// The sum of alpha over the picture, in pixels.
double Area(const Canvas& c) {
  // Pixels lie four bytes apart with alpha last, so starting at 3 and stepping by 4 reads alpha
  // alone. A full pixel adds 1 and one at alpha 128 adds about 0.502.
  double sum = 0;
  for (size_t i = 3; i < c.Image().pixels.size(); i += 4) sum += c.Image().pixels[i] / 255.0;
  return sum;
}

// Counts the pixels whose alpha is strictly between 0 and 255. For a shape filled with opaque
// paint these are the blended edge pixels, which is how the tests below tell soft edges from
// stepped ones.
int PartlyCovered(const Canvas& c) {
  int n = 0;
  for (size_t i = 3; i < c.Image().pixels.size(); i += 4)
    n += c.Image().pixels[i] > 0 && c.Image().pixels[i] < 255;
  return n;
}

struct AreaCase {
  const char* name;
  Path path;
  double area;
};

class Coverage : public ::testing::TestWithParam<AreaCase> {};

TEST_P(Coverage, AShapeCoversItsAreaWithSoftEdges) {
  Canvas c(200, 200);
  c.Fill(GetParam().path, Rgba{255, 255, 255, 255});
  // The slack is one percent of the area plus 2 pixels: the tilted rectangle covers 80 * 40 =
  // 3200, so it may be off by 34.
  EXPECT_NEAR(Area(c), GetParam().area, GetParam().area * 0.01 + 2);
  EXPECT_GT(PartlyCovered(c), 0) << "edges between pixels are blended, not stepped";
}

const double kPi = 3.14159265358979;
// The expected areas come from plain geometry. Rounding four corners of radius 20 removes (4 - pi)
// * 400, about 343, from 9600; tilting and mirroring leave an area as it was.
INSTANTIATE_TEST_SUITE_P(
    Shapes, Coverage,
    ::testing::Values(
        AreaCase{"RectOffGrid", Path::Rect(10.25f, 20.5f, 100.5f, 50.25f), 100.5 * 50.25},
        AreaCase{"Circle", Path::Ellipse(100, 100, 60, 60), kPi * 60 * 60},
        AreaCase{"Tilted", Path::Rect(50, 50, 80, 40).Rotated(30, {90, 70}), 80 * 40},
        AreaCase{"RoundRect", Path::RoundRect(20, 20, 120, 80, 20), 120 * 80 - (4 - kPi) * 20 * 20},
        AreaCase{"Mirrored", Path::Ellipse(100, 100, 50, 30).Scaled(-1, 1, {100, 100}),
                 kPi * 50 * 30}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Canvas, OverlappingShapesOfOnePathFillOnce) {
  Canvas c(200, 200);
  Path both = Path::Rect(20, 20, 100, 100);
  both.Append(Path::Rect(70, 70, 100, 100));
  c.Fill(both, Rgba{0, 0, 0, 128});
  // (95, 95) lies in both squares, (30, 30) in the first one only.
  EXPECT_EQ(c.Image().At(95, 95)[3], c.Image().At(30, 30)[3]) << "the overlap is not darker";
  // The union is 20000 - 2500 = 17500 pixels, at alpha 128 about 8784. Blending the overlap twice
  // would add some 600 and break the limit of 20.
  EXPECT_NEAR(Area(c), (100 * 100 * 2 - 50 * 50) * 128 / 255.0, 20);
}

TEST(Canvas, AStrokeCoversItsLengthTimesItsWidth) {
  Canvas c(300, 100);
  c.Line({50, 50}, {250, 50}, 10, Rgba{255, 255, 255, 255});
  // The band and its two round caps.
  EXPECT_NEAR(Area(c), 200 * 10 + kPi * 5 * 5, 30);
}

TEST(Canvas, GradientsRunFromEndToEnd) {
  Canvas c(101, 10);
  c.Wash(Paint::Linear({0, 0}, Rgba{0, 0, 0, 255}, {100, 0}, Rgba{200, 100, 0, 255}));
  // A colour taken at the pixel's centre, 0.5 of 100 along the way to 200, gives 1 and not 0.
  EXPECT_NEAR(c.Image().At(0, 5)[0], 1, 2);
  EXPECT_NEAR(c.Image().At(50, 5)[0], 100, 2);
  EXPECT_NEAR(c.Image().At(100, 5)[1], 100, 2);
}

TEST(Canvas, AShadowIsSoftAndStaysUnderItsShape) {
  Canvas c(200, 200);
  c.Shadow(Path::Rect(60, 60, 80, 80), 0, 10, 12, Rgba{0, 0, 0, 200});
  EXPECT_GT(c.Image().At(100, 100)[3], 150);
  // The square ends at row 140; moved down by 10 its shadow ends at 150, so row 148 can be dark
  // only because of the offset or the blur.
  EXPECT_GT(c.Image().At(100, 148)[3], 0) << "it reaches below, offset";
  EXPECT_LT(c.Image().At(100, 148)[3], c.Image().At(100, 100)[3]) << "and fades";
  EXPECT_EQ(c.Image().At(5, 5)[3], 0);
}

TEST(Canvas, LetteringInTheJapaneseFontLeavesInk) {
  Canvas c(300, 100);
  Canvas::TextStyle st;
  st.size = 48;
  st.paint = Rgba{255, 0, 0, 255};
  auto r = c.TextCentred("ラーク", 150, 50, st);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_GT(Area(c), 600);
  EXPECT_GT(PartlyCovered(c), 50) << "smooth letters";
}

}  // namespace
}  // namespace Lark::test
