/*
 * Maps a speaker's displayed name to an id and to a text colour. Names must match exactly, except
 * the player's, which only have to occur somewhere in the text.
 */
#include "game/CharaUtil.h"

#include <array>
#include <utility>

#include "common/Service.h"
#include "game/BrotherDefExt.h"
#include "game/PlayerService.h"

namespace Lark {
namespace {

// Variants of a name share an id, as the two names with 11 do. The lookup compares whole names, so
// each variant needs a row of its own.
constexpr std::array<std::pair<std::string_view, std::string_view>, 17> kSpeakers = {{
    {"レン丸", "01"},
    {"ショウ丸", "02"},
    {"タイ丸", "03"},
    {"ユウ丸", "04"},
    {"メイ丸", "05"},
    {"アキ丸", "06"},
    {"ハナエ", "07"},
    {"ゴロンボ", "08"},
    {"コロ吉", "09"},
    {"ザミー", "10"},
    {"たけお", "11"},
    {"たけおくん", "11"},
    {"ぴよ", "12"},
    {"ぴよちゃん", "12"},
    {"鈴木ぴよ", "12"},
    {"ピコ助", "13"},
    {"ムーロ", "14"},
}};

}  // namespace

std::string CharaUtil::ConvertNameToId(std::string_view name) {
  if (!name.empty()) {
    for (const auto& [speaker, id] : kSpeakers) {
      if (speaker == name) return std::string(id);
    }
  }
  return "Sub";
}

std::string CharaUtil::GetColorCodeByName(std::string_view name, std::string_view firstName,
                                          std::string_view lastName) {
  // The brothers are tried first, so a speaker with a brother's exact name gets his colour even if
  // it also contains both of the player's names.
  for (int i = ToInt(BrotherDef::ren); i <= ToInt(BrotherDef::aki); ++i) {
    auto b = static_cast<BrotherDef>(i);
    if (name == BrotherDefExt::Name(b)) return std::string(BrotherDefExt::ColorCode(b));
  }
  // Every text contains the empty text: without both names set no speaker is the player.
  if (!firstName.empty() && !lastName.empty() && name.find(firstName) != std::string_view::npos &&
      name.find(lastName) != std::string_view::npos) {
    return kPlayerColorCode;
  }
  return std::string(BrotherDefExt::ColorCode(BrotherDef::Undefined));
}

std::string CharaUtil::GetColorCodeByName(std::string_view name) {
  std::string first, last;
  // Without a player service both names stay empty, and no speaker gets the player's colour.
  if (PlayerService* p = Service::Player()) {
    first = p->FirstName();
    last = p->LastName();
  }
  return GetColorCodeByName(name, first, last);
}

}  // namespace Lark
