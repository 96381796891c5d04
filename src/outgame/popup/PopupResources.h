// Where each popup class's view lives: the popup folder plus a fixed name per class.
#pragma once

#include <string>
#include <string_view>

namespace Lark {

inline constexpr const char* kPopupFolder = "Prefabs/UI/Popup/";

// The resource name of a popup class by its type name; "" for classes created with a path.
std::string_view PopupResourceName(std::string_view popup_class);
// kPopupFolder + the resource name.
std::string PopupResourcePath(std::string_view popup_class);

}  // namespace Lark
