/*
 * Shows only the list items that lie in or near the view and reports when scrolling has come to
 * rest. Visibility is computed from an item's index, one common item height and the layout's
 * spacing and padding, so ItemObject must keep the order of the rows. Refresh applies it to all
 * items, after scroll events and from Update.
 */
#include "outgame/widgets/BaseScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"
#include "platform/ui/World.h"

namespace Lark {

using plat::ui::Node;

void BaseScrollRectContent::Bind(plat::ui::Fields& f) {
  f.Ref("WrapperVisible", WrapperVisible);
}

void BaseScrollRectContent::SetVisible(bool visible) {
  // Refresh runs often, so an unchanged state must not touch the node again.
  if (IsVisible == visible) return;
  IsVisible = visible;
  if (WrapperVisible) WrapperVisible->SetActive(visible);
}

void BaseScrollRect::Awake() {
  scroll_ = GetNode().Get<plat::ui::ScrollRect>();
  if (scroll_) scroll_->on_value_changed.AddListener([this](plat::ui::Vec2) { Refresh(); });
}

void BaseScrollRect::Start() {
  // Read before the first Refresh, which needs the spacing and padding; later layout changes are
  // not picked up.
  ReadLayout();
  Refresh();
}

void BaseScrollRect::ReadLayout() {
  Node* content = scroll_ ? scroll_->Content() : nullptr;
  auto* group = content ? content->Get<plat::ui::LayoutGroup>() : nullptr;
  if (!group) return;
  spacing_ = group->spacing;
  padding_top_ = group->padding_top;
  padding_bottom_ = group->padding_bottom;
}

float BaseScrollRect::ContentY() const {
  Node* content = scroll_ ? scroll_->Content() : nullptr;
  // Scrolling down moves the content up: its offset grows as y does in the view.
  return content ? -content->Transform().position.y : 0;
}

float BaseScrollRect::ViewHeight() const {
  // A list filled before its first frame has not been placed yet.
  if (GetNode().WorldRect().h <= 0) {
    if (plat::ui::World* w = GetNode().GetWorld()) w->Layout();
  }
  const auto& p = GetNode().Placed();
  // Turns the placed height back into the content's own units: 600 at scale 0.5 gives 1200. A zero
  // scale gives 0 instead of a division by zero.
  return p.scale.y != 0 ? GetNode().WorldRect().h / p.scale.y : 0;
}

bool BaseScrollRect::IsItemVisible(int i) const {
  const float y = ContentY();
  const float top = (ItemHeight + spacing_) * static_cast<float>(i);
  // With height 100, spacing 10, no padding, a view of 300 and y 250, item 1 (top 110) ends at 210
  // and is hidden, items 2 to 4 show, and item 5 (top 550) is hidden.
  return y < padding_top_ + ItemHeight + top && top - padding_bottom_ < y + ViewHeight();
}

void BaseScrollRect::Refresh() {
  for (size_t i = 0; i < ItemObject.size(); ++i) {
    Node* item = ItemObject[i];
    if (!item) continue;
    if (auto* c = item->Get<BaseScrollRectContent>()) {
      c->SetVisible(IsItemVisible(static_cast<int>(i)));
    }
  }
}

void BaseScrollRect::AddChild(Node& Item) {
  Node* content = scroll_ ? scroll_->Content() : nullptr;
  ItemObject.push_back(&Item);
  if (content && Item.Parent() != content) Item.SetParent(*content);
  // The last item added sets the height used for all rows, so rows should be equally high.
  ItemHeight = Item.Transform().size.y;
  if (auto* c = Item.Get<BaseScrollRectContent>()) {
    c->SetVisible(IsItemVisible(static_cast<int>(ItemObject.size() - 1)));
  }
}

void BaseScrollRect::RemoveChild(Node& Item) {
  // Only leaves the list: the node is not destroyed, unlike in RemoveAll. Later items move up one
  // index.
  std::erase(ItemObject, &Item);
}

void BaseScrollRect::RemoveChildIndex(int ItemIndex) {
  if (ItemIndex < 0 || static_cast<size_t>(ItemIndex) >= ItemObject.size()) return;
  ItemObject.erase(ItemObject.begin() + ItemIndex);
}

void BaseScrollRect::RemoveAll() {
  for (Node* n : ItemObject) {
    if (n) Node::Destroy(n);
  }
  ItemObject.clear();
}

void BaseScrollRect::Update() {
  plat::ui::World* world = GetNode().GetWorld();
  const bool held = world && world->PointerHeld();
  if (was_held_ && !held) drag_ended_ = true;
  was_held_ = held;
  const float y = ContentY();
  if (y != prev_scroll_pos_y_) Refresh();
  // After the pointer is released the content may still glide, so the end is reported once it
  // moves less than 0.01 between two frames: 120 to 120.5 waits, 120 to 120.005 ends.
  if (drag_ended_ && std::fabs(y - prev_scroll_pos_y_) < 0.01f) {
    drag_ended_ = false;
    Refresh();
    OnEndScroll();
  }
  // Stored last, since both comparisons above need the previous frame's offset.
  prev_scroll_pos_y_ = y;
}

}  // namespace Lark
