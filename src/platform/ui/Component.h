// A component adds one feature to a node. Pointer handling is opt-in by overriding the
// handlers and reporting them in PointerMask, as the router walks up from the hit node to the
// first component that handles the event.
#pragma once

#include <string>

#include "platform/ui/Forward.h"
#include "platform/ui/Geometry.h"

namespace plat::ui {

enum PointerEvent : int {
  kPointerDown = 1,
  kPointerUp = 2,
  kPointerClick = 4,
  kDrag = 8,  // begin, drag, end
};

struct PointerData {
  Vec2 position;  // design space
  Vec2 press_position;
  Vec2 delta;  // since the previous drag event
};

class Component {
 public:
  virtual ~Component() = default;
  Node& GetNode() const { return *node_; }
  virtual const char* TypeName() const = 0;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool e);
  bool ActiveAndEnabled() const;

  virtual int PointerMask() const { return 0; }
  virtual void OnPointerDown(const PointerData&) {}
  virtual void OnPointerUp(const PointerData&) {}
  virtual void OnPointerClick(const PointerData&) {}
  virtual void OnBeginDrag(const PointerData&) {}
  virtual void OnDrag(const PointerData&) {}
  virtual void OnEndDrag(const PointerData&) {}

 protected:
  virtual void OnEnabledChanged() {}

 private:
  friend class Node;
  Node* node_ = nullptr;
  bool enabled_ = true;
};

}  // namespace plat::ui
