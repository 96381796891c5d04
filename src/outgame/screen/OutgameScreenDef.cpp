/*
 * Converts between screen values and their text names, using the value as the index into one
 * table.
 */
#include "outgame/screen/OutgameScreenDef.h"

#include <array>

namespace Lark {

namespace {
// The order must follow the enum's values: Loading is 6, so "Loading" stands at index 6.
constexpr std::array<std::string_view, 9> kNames = {"Home",    "StorySelect", "Menu",
                                                    "Collect", "StillView",   "Anounce",
                                                    "Loading", "HelpTop",     "HelpDetail"};
}

std::string_view ScreenName(OutgameScreenDef screen) {
  // A negative value becomes a huge size_t, so one comparison covers both ends.
  const auto i = static_cast<size_t>(screen);
  return i < kNames.size() ? kNames[i] : std::string_view();
}

std::optional<OutgameScreenDef> ParseScreenName(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<OutgameScreenDef>(i);
  }
  return std::nullopt;
}

}  // namespace Lark
