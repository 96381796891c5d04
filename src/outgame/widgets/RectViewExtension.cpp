/*
 * Tells whether one laid-out node is in view of another by testing points of its rectangle against
 * the other's. The two-way tests count corners, while the vertical ones look at the top and bottom
 * edges and ignore x. The rectangles are read at the moment of the call, so layout has to be up to
 * date by then.
 */
#include "outgame/widgets/RectViewExtension.h"

#include <array>
#include <cmath>

#include "platform/ui/Node.h"

namespace Lark {

using plat::ui::Node;
using plat::ui::Rect;
using plat::ui::Vec2;

Rect RectViewExtension::GetWorldRect(const Node& rt, float /*scale*/) {
  Rect r = rt.WorldRect();
  return {r.x, r.y, std::fabs(r.w), std::fabs(r.h)};
}

int RectViewExtension::CountCornersVisibleFrom(const Node& rect, const Node& window) {
  Rect r = rect.WorldRect();
  Rect w = window.WorldRect();
  const std::array<Vec2, 4> corners = {Vec2{r.x, r.y}, Vec2{r.x + r.w, r.y}, Vec2{r.x, r.y + r.h},
                                       Vec2{r.x + r.w, r.y + r.h}};
  int n = 0;
  for (Vec2 c : corners) n += w.Contains(c) ? 1 : 0;
  return n;
}

bool RectViewExtension::IsFullyVisibleFrom(const Node& rect, const Node& window) {
  return CountCornersVisibleFrom(rect, window) == 4;
}

bool RectViewExtension::IsVisibleFrom(const Node& rect, const Node& window) {
  return CountCornersVisibleFrom(rect, window) > 0;
}

bool RectViewExtension::TestVerticalVisibleFrom(const Rect& rect, const Rect& window) {
  // Both bounds count as inside. For a window at y 100 with height 200, a rectangle at y 290 with
  // height 50 passes by its top edge, 290 <= 300, though its bottom is at 340.
  auto within = [&](float y) { return y >= window.y && y <= window.y + window.h; };
  return within(rect.y + rect.h) || within(rect.y);
}

bool RectViewExtension::IsVisibleVerticalFrom(const Node& rect, const Node& window) {
  return TestVerticalVisibleFrom(GetWorldRect(rect), GetWorldRect(window));
}

void TransformExt::SetParentDefault(Node& transform, Node& target) {
  if (transform.Parent() != &target) transform.SetParent(target);
  transform.Transform().scale = {1, 1};
  transform.Transform().position = {0, 0};
}

}  // namespace Lark
