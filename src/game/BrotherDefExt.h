// The six brothers' fixed names and colours.
#pragma once

#include <string>
#include <string_view>

#include "common/KTUtil.h"
#include "game/StoryDefs.h"

namespace Lark {

class BrotherDefExt {
 public:
  // "chara0{value}", e.g. chara03.
  static std::string CharaId(BrotherDef value);
  // The text name of the value ("ren", "Undefined"), as in resource names.
  static std::string_view EnumName(BrotherDef value);
  static std::string_view Name(BrotherDef value);
  static std::string_view FullName(BrotherDef value);
  static std::string_view ColorCode(BrotherDef value);
  static Color GetColor(BrotherDef value, float alpha = 1.0f);
};

std::string_view SubCharaName(SubCharaDef value);

}  // namespace Lark
