// Callback and rich-text helpers shared by the downloaders.
#pragma once

#include <string>
#include <utility>

#include "delivery/agent/Enums.h"

namespace halcyon::AssetBundleAgent::PrimitiveTypeExtensions {

// Invokes the callback only when it is set.
template <typename F, typename... Args>
void SafeCall(const F& event, Args&&... args) {
  if (event) event(std::forward<Args>(args)...);
}

std::string ColorName(RichTextColor color);
std::string SetColor(const std::string& source, const std::string& color);
inline std::string SetColor(const std::string& source, RichTextColor color) {
  return SetColor(source, ColorName(color));
}
inline std::string Blue(const std::string& s) {
  return SetColor(s, RichTextColor::Blue);
}
inline std::string Yellow(const std::string& s) {
  return SetColor(s, RichTextColor::Yellow);
}
inline std::string Red(const std::string& s) {
  return SetColor(s, RichTextColor::Red);
}

}  // namespace halcyon::AssetBundleAgent::PrimitiveTypeExtensions
