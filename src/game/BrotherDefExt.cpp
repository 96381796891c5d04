/*
 * Looks up fixed names and colours for the BrotherDef values in one constant table, through Of,
 * and names the SubCharaDef values with a switch. The returned views point at string literals, so
 * they stay valid for the whole run.
 */
#include "game/BrotherDefExt.h"

#include <array>

namespace Lark {
namespace {

struct Brother {
  std::string_view enum_name;
  std::string_view name;
  std::string_view full_name;
  std::string_view color;  // the brother's own colour
  std::string_view color_code;
};

// Undefined shows as the first brother but keeps a neutral colour code for unknown speakers.
constexpr std::array<Brother, 7> kBrothers = {{
    {"Undefined", "レン丸", "朝霧レン丸", "#ff6f81", "#758B8F"},
    {"ren", "レン丸", "朝霧レン丸", "#ff6f81", "#ff6f81"},
    {"sho", "ショウ丸", "朝霧ショウ丸", "#8e9ff7", "#8e9ff7"},
    {"tai", "タイ丸", "朝霧タイ丸", "#52d231", "#52d231"},
    {"yuu", "ユウ丸", "朝霧ユウ丸", "#ce86fb", "#ce86fb"},
    {"mei", "メイ丸", "朝霧メイ丸", "#ffa800", "#ffa800"},
    {"aki", "アキ丸", "朝霧アキ丸", "#ff73d3", "#ff73d3"},
}};

// The enum's number is the row index, so the rows must keep the enum's order. Numbers outside 0 to
// 6 get row 0, Undefined.
const Brother& Of(BrotherDef value) {
  int i = ToInt(value);
  return kBrothers[(i >= 0 && i < static_cast<int>(kBrothers.size())) ? i : 0];
}

}  // namespace

std::string BrotherDefExt::CharaId(BrotherDef value) {
  return "chara0" + std::to_string(ToInt(value));
}
std::string_view BrotherDefExt::EnumName(BrotherDef value) {
  // No row is named Max, so it is answered before the lookup.
  if (value == BrotherDef::Max) return "Max";
  return Of(value).enum_name;
}
std::string_view BrotherDefExt::Name(BrotherDef value) {
  return Of(value).name;
}
std::string_view BrotherDefExt::FullName(BrotherDef value) {
  return Of(value).full_name;
}
std::string_view BrotherDefExt::ColorCode(BrotherDef value) {
  return Of(value).color_code;
}
Color BrotherDefExt::GetColor(BrotherDef value, float alpha) {
  // Reads `color`, not `color_code`: Undefined gives #ff6f81 here but #758B8F from ColorCode.
  Color c = KTUtil::GetColorFromCode(Of(value).color);
  c.a = alpha;
  return c;
}

std::string_view SubCharaName(SubCharaDef value) {
  switch (value) {
    case SubCharaDef::hana:
      return "hana";
    case SubCharaDef::goro:
      return "goro";
    case SubCharaDef::koro:
      return "koro";
    case SubCharaDef::Max:
      return "Max";
    default:
      return "Undefined";
  }
}

}  // namespace Lark
