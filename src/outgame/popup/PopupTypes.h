// Enumerations shared by every popup.
#pragma once

#include <cstdint>

namespace Lark {

enum class PopButtonType : int32_t { SingleButton = 0, YesNoButton = 1 };

// What the back key does to a popup.
enum class PopupCancelType : int32_t {
  None = 0,    // nothing
  Close = 1,   // presses its close button
  Custom = 2,  // presses its CancelButton
};

}  // namespace Lark
