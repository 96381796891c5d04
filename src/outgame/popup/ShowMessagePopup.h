// Opens one of the message popups (CommonSPopup, CommonMPopup) with its texts and callbacks.
#pragma once

#include <functional>
#include <string>

#include "outgame/popup/PopupController.h"
#include "outgame/popup/PopupTypes.h"
#include "platform/core/Log.h"

namespace Lark {

// Null, and logged, when no popup can be shown.
template <typename T>
T* ShowMessagePopup(PopButtonType type, const std::string& title, const std::string& content,
                    const std::string& closeButtonText, std::function<void()> yesCallback,
                    std::function<void()> noCallback) {
  auto* pc = PopupController::Instance();
  auto* p = pc ? pc->template Create<T>() : nullptr;
  if (!p) {
    plat::log::Error("popup '" + title + "' cannot be shown");
    return nullptr;
  }
  p->Init(type, title, content, closeButtonText);
  p->SetCallback(type, std::move(yesCallback), std::move(noCallback));
  return p;
}

}  // namespace Lark
