// The nine screens of the outgame scene. A screen is matched by the text name of its value.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Lark {

enum class OutgameScreenDef : int32_t {
  Home = 0,
  StorySelect = 1,
  Menu = 2,
  Collect = 3,
  StillView = 4,
  Anounce = 5,  // one n: screens are matched by this name
  Loading = 6,
  HelpTop = 7,
  HelpDetail = 8,
};

// "Home", "StorySelect", …; "" for a value outside the list.
std::string_view ScreenName(OutgameScreenDef screen);
// The value named so, or none.
std::optional<OutgameScreenDef> ParseScreenName(std::string_view name);

}  // namespace Lark
