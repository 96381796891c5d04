// Speakers named in the scenarios: their two-digit IDs and backlog colours.
#pragma once

#include <string>
#include <string_view>

namespace Lark {

class CharaUtil {
 public:
  // "01".."14" for the named cast, "Sub" for anyone else.
  static std::string ConvertNameToId(std::string_view name);
  // A brother's name gives his colour code; a name containing both of the player's names the
  // player's colour; anything else the neutral code. The player's names are passed in (they
  // live in the local store, PlayerService).
  static std::string GetColorCodeByName(std::string_view name, std::string_view firstName,
                                        std::string_view lastName);
  static std::string GetColorCodeByName(std::string_view name);  // with PlayerService's names

  static constexpr const char* kPlayerColorCode = "#ff0029";
};

}  // namespace Lark
