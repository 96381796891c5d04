// Turns a sideways swipe into one change of brother: past 100 pixels either way it reports the
// direction and waits, ignoring the rest of the drag, until the slide releases it.
#pragma once

#include <functional>

#include "platform/ui/Behaviour.h"

namespace Lark {

class CharaSelectDragHandler final : public plat::ui::Behaviour {
 public:
  static constexpr const char* kTypeName = "CharaSelectDragHandler";
  static constexpr float DetectLimitRight = 100;
  static constexpr float DetectLimitLeft = -100;
  enum class DragState { ReadyToDrag = 0, Dragging = 1, Tweening = 2 };

  const char* TypeName() const override { return kTypeName; }
  int PointerMask() const override { return plat::ui::kDrag; }
  void OnBeginDrag(const plat::ui::PointerData& p) override;
  void OnDrag(const plat::ui::PointerData& p) override;
  void OnEndDrag(const plat::ui::PointerData& p) override;

  // +1: the finger moved left (the next brother); -1: it moved right (the one before).
  std::function<void(int direction, std::function<void()> release)> OnDragDetected;

  DragState State() const { return _state; }

 private:
  DragState _state = DragState::ReadyToDrag;
  float _diffX = 0;
};

}  // namespace Lark
