// The small texts the story-flow screens build from chapter and scene numbers.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace Lark::StoryTexts {

// Replaces "{0}", "{1}", … by the arguments in order.
std::string Format(std::string_view pattern, std::initializer_list<std::string_view> args);
// "3話" for chapters up to 7, "ニート" for 8, "スター" for 9.
std::string ChapterName(int chapter);
// "03": picture names number the brothers with two digits.
std::string TwoDigits(int n);
// The ending's name for the chip question: "ニート" (8), "スター" (9).
std::string EndingName(int chapter);

}  // namespace Lark::StoryTexts
