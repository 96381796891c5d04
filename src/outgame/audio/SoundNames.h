// Names of the sounds the code plays by name.
#pragma once

namespace Lark {

struct BgmName {
  static constexpr const char* Home = "home";
};

struct SeName {
  static constexpr const char* Button = "button";
  static constexpr const char* Change = "change";
};

}  // namespace Lark
