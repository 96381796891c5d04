#include "outgame/widgets/BaseScrollRect.h"

#include <gtest/gtest.h>

#include "platform/ui/Components.h"
#include "platform/ui/Templates.h"
#include "support/OutgameFixture.h"

namespace Lark::test {
namespace {

using plat::ui::Node;

class BaseScrollRectTest : public OutgameFixture {};

// 30 rows of 100 in a view 600 high: only the rows in view show their visuals.
TEST_F(BaseScrollRectTest, TheScrollListDrawsOnlyVisibleRows) {
  auto& list = AddView(R"({"name": "list", "rect": {"anchor": "topLeft", "pivot": [0, 0],
        "size": [750, 600]},
      "components": [{"type": "Image"}, {"type": "Mask"}, {"type": "ScrollRect", "inertia": false},
                     {"type": "BaseScrollRect"}],
      "children": [{"name": "Content", "rect": {"anchor": "topLeft", "pivot": [0, 0],
                    "size": [750, 0]},
                    "components": [{"type": "LayoutGroup", "spacing": 0, "fitContent": true}]}]})");
  auto* scroll = list.Get<Lark::BaseScrollRect>();
  Frames(1);
  for (int i = 0; i < 30; ++i) {
    auto row = plat::ui::Templates::BuildFromJson(
        R"({"name": "row", "rect": {"size": [750, 100]},
            "components": [{"type": "BaseScrollRectContent"}],
            "children": [{"name": "WrapperVisible", "rect": {"anchor": "stretch"},
                          "components": [{"type": "Image"}]}]})",
        "row");
    ASSERT_TRUE(row);
    Node& n = list.Find("Content")->AddChild(std::move(row.value()));
    scroll->AddChild(n);
  }
  auto visible = [&] {
    std::vector<int> out;
    for (size_t i = 0; i < scroll->ItemObject.size(); ++i) {
      if (scroll->ItemObject[i]->Find("WrapperVisible")->ActiveSelf())
        out.push_back(static_cast<int>(i));
    }
    return out;
  };
  EXPECT_EQ(visible(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(Script("drag list 0 -1050\nframes 3\n"), 0);
  EXPECT_EQ(visible(), (std::vector<int>{10, 11, 12, 13, 14, 15, 16}));
  scroll->RemoveAll();
  Frames(1);
  EXPECT_EQ(list.Find("Content")->ChildCount(), 0u);
}

}  // namespace
}  // namespace Lark::test
