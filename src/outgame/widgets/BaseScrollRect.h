// A vertical list that draws only the rows in view: each row's visuals sit under its
// WrapperVisible node, which is switched off while the row is scrolled out of the view. Rows
// are of one height and stacked by the content's layout group.
#pragma once

#include <vector>

#include "platform/ui/Behaviour.h"
#include "platform/ui/Forward.h"
#include "platform/ui/Node.h"

namespace Lark {

class BaseScrollRectContent final : public plat::ui::Behaviour {
 public:
  static constexpr const char* kTypeName = "BaseScrollRectContent";
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;

  plat::ui::Node* WrapperVisible = nullptr;
  bool IsVisible = true;
  // Switches WrapperVisible only when the value changes.
  void SetVisible(bool visible);
};

class BaseScrollRect : public plat::ui::Behaviour {
 public:
  static constexpr const char* kTypeName = "BaseScrollRect";
  const char* TypeName() const override { return kTypeName; }

  std::vector<plat::ui::Node*> ItemObject;
  float ItemHeight = 0;

  void Awake() override;
  void Start() override;
  void Update() override;

  // Appends a row under the content (keeping its own placement) and shows or hides it.
  void AddChild(plat::ui::Node& Item);
  // Take the row out of the list (the node stays).
  void RemoveChild(plat::ui::Node& Item);
  void RemoveChildIndex(int ItemIndex);
  // Destroys every row.
  void RemoveAll();

  // Re-evaluates which rows are in view.
  void Refresh();
  bool IsItemVisible(int index) const;

 protected:
  // The content has come to rest after a drag.
  virtual void OnEndScroll() {}

 private:
  void ReadLayout();
  float ContentY() const;
  float ViewHeight() const;

  plat::ui::ScrollRect* scroll_ = nullptr;
  bool drag_ended_ = false;
  float prev_scroll_pos_y_ = 0;
  float spacing_ = 0, padding_top_ = 0, padding_bottom_ = 0;
  bool was_held_ = false;
};

}  // namespace Lark
