#include "outgame/widgets/SmallWidgets.h"

#include <gtest/gtest.h>

#include "platform/ui/Node.h"
#include "support/OutgameFixture.h"

namespace Lark::test {
namespace {

using plat::ui::Node;

class SmallWidgetsTest : public OutgameFixture {};

TEST(WideScreenResize, MatchesTheHeightOnlyOnRelativelyWideScreens) {
  struct Case {
    float w, h;
    bool match;
  } cases[] = {{1080, 1920, false}, {1080, 2340, false}, {1536, 2048, true}, {750, 1334, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(Lark::WideScreenResize::ShouldMatchHeight(c.w, c.h, 1.775f), c.match)
        << c.w << "x" << c.h;
  }
}

TEST(SafeAreaBounds, ClampsAnchorsIntoTheSafeAreaGrownUpwards) {
  plat::ui::RectTransform t;
  t.Stretch();
  // A notch of 100 px at the top and 40 at the bottom of a 1000 px screen.
  Lark::SafeAreaBounds::Apply(t, {0, 100, 500, 860}, {500, 1000});
  EXPECT_FLOAT_EQ(t.anchor_min.y, 0.05f);
  EXPECT_FLOAT_EQ(t.anchor_max.y, 0.96f);
  EXPECT_FLOAT_EQ(t.anchor_min.x, 0);
  EXPECT_FLOAT_EQ(t.anchor_max.x, 1);
}

TEST_F(SmallWidgetsTest, CustomSliderClampsItsRate) {
  auto& v = AddView(R"({"name": "v", "children": [{"name": "bar", "rect": {"size": [10, 20]}}],
      "components": [{"type": "CustomSlider",
                      "fields": {"_target": "bar", "_minWidth": 100, "_maxWidth": 300}}]})");
  auto* s = v.Get<Lark::CustomSlider>();
  Node* bar = v.Find("bar");
  for (auto [rate, width] : {std::pair{-1.f, 100.f}, {0.5f, 200.f}, {2.f, 300.f}}) {
    s->Apply(rate);
    EXPECT_FLOAT_EQ(bar->Transform().size.x, width);
    EXPECT_FLOAT_EQ(bar->Transform().size.y, 20);
  }
}

}  // namespace
}  // namespace Lark::test
