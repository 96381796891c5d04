#include "outgame/widgets/RectViewExtension.h"

#include <gtest/gtest.h>

namespace Lark::test {
namespace {

TEST(RectViewExtension, VerticalVisibility) {
  using R = plat::ui::Rect;
  const R window{0, 100, 100, 200};
  struct Case {
    R rect;
    bool visible;
  } cases[] = {{{0, 150, 10, 10}, true}, {{0, 50, 10, 60}, true},   {{0, 290, 10, 50}, true},
               {{0, 0, 10, 50}, false},  {{0, 350, 10, 20}, false}, {{0, 300, 10, 10}, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(Lark::RectViewExtension::TestVerticalVisibleFrom(c.rect, window), c.visible)
        << c.rect.y << "+" << c.rect.h;
  }
}

}  // namespace
}  // namespace Lark::test
