/*
 * Keeps the open flag of each item and the visibility of its content in step. Taps and outside
 * calls both go through ToggleItem, which uses SetOpen for each change; SetItems applies the
 * starting flags directly and raises no on_toggle.
 */
#include "outgame/widgets/Accordion.h"

#include "platform/ui/Components.h"
#include "platform/ui/Node.h"

namespace Lark {

void Accordion::SetItems(std::vector<Item> items) {
  items_ = std::move(items);
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].content) items_[i].content->SetActive(items_[i].open);
    plat::ui::Node* t = items_[i].toggle;
    auto* b = t ? t->Get<plat::ui::Button>() : nullptr;
    if (!b) continue;
    // The listener belongs to the toggle's button, so it checks that the accordion's node still
    // exists before using it.
    plat::ui::NodeRef self = GetNode().Ref();
    b->on_click.AddListener([this, self, i] {
      if (self) ToggleItem(i);
    });
  }
}

void Accordion::ToggleItem(size_t index) {
  if (index >= items_.size()) return;
  const bool open = !items_[index].open;
  if (open) {
    // The others close first, so listeners hear of the closing before the opening.
    for (size_t i = 0; i < items_.size(); ++i)
      if (i != index && items_[i].open) SetOpen(i, false);
  }
  SetOpen(index, open);
}

void Accordion::SetOpen(size_t index, bool open) {
  Item& item = items_[index];
  item.open = open;
  if (item.content) item.content->SetActive(open);
  on_toggle.Invoke(item);
}

}  // namespace Lark
