/*
 * Builds short texts from numbers: Format fills numbered placeholders, and the other functions
 * turn chapter and scene numbers into names, ChapterName handing both endings on to EndingName.
 */
#include "outgame/storyselect/StoryTexts.h"

#include "game/StoryDefs.h"

namespace Lark::StoryTexts {

std::string Format(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string out(pattern);
  int i = 0;
  for (std::string_view a : args) {
    const std::string key = "{" + std::to_string(i++) + "}";
    // The search goes on behind the inserted text, so an argument that contains its own
    // placeholder cannot loop forever.
    for (size_t at = out.find(key); at != std::string::npos; at = out.find(key, at + a.size()))
      out.replace(at, key.size(), a);
  }
  return out;
}

std::string TwoDigits(int n) {
  // 3 gives "03", while 12 and negative numbers stay as they are.
  return (n >= 0 && n < 10 ? "0" : "") + std::to_string(n);
}

std::string EndingName(int chapter) {
  if (chapter == ToInt(ChapterType::NeetEnding)) return "ニート";
  if (chapter == ToInt(ChapterType::StarEnding)) return "スター";
  return "";
}

std::string ChapterName(int chapter) {
  if (chapter == ToInt(ChapterType::NeetEnding) || chapter == ToInt(ChapterType::StarEnding))
    return EndingName(chapter);
  return std::to_string(chapter) + "話";
}

}  // namespace Lark::StoryTexts
