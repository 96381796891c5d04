// Rectangle helpers on laid-out nodes (design space, y down: a rectangle's x, y is its top-left
// corner).
#pragma once

#include "platform/ui/Forward.h"
#include "platform/ui/Geometry.h"

namespace Lark {

struct RectViewExtension {
  // The node's rectangle on screen; `scale` is not applied.
  static plat::ui::Rect GetWorldRect(const plat::ui::Node& rt, float scale = 1);
  // How many of the rectangle's four corners lie in `window`.
  static int CountCornersVisibleFrom(const plat::ui::Node& rect, const plat::ui::Node& window);
  static bool IsFullyVisibleFrom(const plat::ui::Node& rect, const plat::ui::Node& window);
  static bool IsVisibleFrom(const plat::ui::Node& rect, const plat::ui::Node& window);
  // The rectangle's top or bottom edge lies within the window's vertical range.
  static bool TestVerticalVisibleFrom(const plat::ui::Rect& rect, const plat::ui::Rect& window);
  static bool IsVisibleVerticalFrom(const plat::ui::Node& rect, const plat::ui::Node& window);
};

struct TransformExt {
  // Moves `transform` under `target`, then puts it at the parent's anchor point at scale 1.
  static void SetParentDefault(plat::ui::Node& transform, plat::ui::Node& target);
};

}  // namespace Lark
