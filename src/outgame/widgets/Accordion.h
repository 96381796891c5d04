// A list of items that open and close: each item is a toggle row and the content it shows. A
// tap on the toggle row opens its item and closes the one open before, so one answer shows at
// a time.
#pragma once

#include <vector>

#include "platform/ui/Behaviour.h"
#include "platform/ui/Event.h"
#include "platform/ui/Forward.h"

namespace Lark {

class Accordion : public plat::ui::Behaviour {
 public:
  static constexpr const char* kTypeName = "Accordion";
  const char* TypeName() const override { return kTypeName; }

  struct Item {
    plat::ui::Node* toggle = nullptr;
    plat::ui::Node* content = nullptr;
    bool open = false;
  };

  // Every content starts as its item says; a tap on a toggle's button toggles its item.
  void SetItems(std::vector<Item> items);
  const std::vector<Item>& Items() const { return items_; }
  // Opens a closed item (closing the others) or closes an open one.
  virtual void ToggleItem(size_t index);
  // Raised for every item that opens or closes, after its content was switched.
  plat::ui::Event<const Item&> on_toggle;

 protected:
  void SetOpen(size_t index, bool open);
  std::vector<Item> items_;
};

}  // namespace Lark
