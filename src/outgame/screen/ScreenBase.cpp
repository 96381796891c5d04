/*
 * Gives each screen the root node and canvas group that the holder's fades work on, and forwards
 * switch requests to the holder.
 */
#include "outgame/screen/ScreenBase.h"

#include "outgame/screen/OutgameScreenHolder.h"
#include "platform/core/Log.h"
#include "platform/ui/Components.h"
#include "platform/ui/Node.h"

namespace Lark {

// Qualified because the member ScreenName hides the free function.
ScreenBase::ScreenBase(OutgameScreenDef screen) : screen_name_(Lark::ScreenName(screen)) {}

void ScreenBase::Awake() {
  // Values set before Awake win; otherwise the screen's own node is the root.
  if (!rect_) rect_ = &GetNode();
  if (!canvas_) canvas_ = rect_->Get<plat::ui::CanvasGroup>();
  // The cross-fade needs one; a layout that forgot it still fades.
  if (!canvas_) canvas_ = &rect_->Add<plat::ui::CanvasGroup>();
}

void GoToScreen(OutgameScreenDef next, bool showImmediate) {
  if (auto* holder = OutgameScreenHolder::Existing()) {
    holder->GoTo(next, showImmediate);
    return;
  }
  plat::log::Warn(std::string("no outgame screen holder to show ") +
                  std::string(Lark::ScreenName(next)));
}

}  // namespace Lark
