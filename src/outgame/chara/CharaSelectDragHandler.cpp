/*
 * Adds up the sideways movement of a drag and reports one direction per swipe, then stays locked
 * until the receiver calls release.
 */
#include "outgame/chara/CharaSelectDragHandler.h"

#include <memory>

#include "platform/ui/Node.h"

namespace Lark {

void CharaSelectDragHandler::OnBeginDrag(const plat::ui::PointerData&) {
  if (_state != DragState::ReadyToDrag) return;
  _state = DragState::Dragging;
  _diffX = 0;
}

void CharaSelectDragHandler::OnDrag(const plat::ui::PointerData& p) {
  if (_state != DragState::Dragging) return;
  _diffX += p.delta.x;
  int direction = 0;
  // Steps of 60 and 50 add up to 110 and give -1; exactly 100 is not enough.
  if (_diffX > DetectLimitRight) direction = -1;
  if (_diffX < DetectLimitLeft) direction = 1;
  if (direction == 0) return;
  // Set before the callback, which may release at once; set afterwards, it would undo that release
  // and lock the handler.
  _state = DragState::Tweening;
  // The handler may be gone by the time the slide ends.
  auto self = GetNode().Ref();
  std::function<void()> release = [this, self] {
    if (self.Expired()) return;
    _state = DragState::ReadyToDrag;
    _diffX = 0;
  };
  if (OnDragDetected) {
    OnDragDetected(direction, release);
  } else {
    release();
  }
}

void CharaSelectDragHandler::OnEndDrag(const plat::ui::PointerData&) {
  _diffX = 0;
  // Lifting the finger during the slide does not unlock the handler; release does.
  if (_state != DragState::Tweening) _state = DragState::ReadyToDrag;
}

}  // namespace Lark
