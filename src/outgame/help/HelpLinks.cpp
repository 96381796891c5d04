/*
 * Scans a text once from left to right and collects the addresses in it, in order of appearance
 * and without repeats. Where a word may begin, the known schemes are tried; on a match the address
 * is read to its end mark, trimmed, and kept if anything is left after the scheme.
 */
#include "outgame/help/HelpLinks.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace Lark {

namespace {
// Kept in lower case, because StartsWithAt lowers only the characters of the text.
constexpr std::array<std::string_view, 3> kSchemes = {"https://", "market://", "mailto:"};

bool StartsWithAt(const std::string& text, size_t at, std::string_view s) {
  if (text.size() - at < s.size()) return false;
  for (size_t i = 0; i < s.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[at + i])) != s[i]) return false;
  return true;
}

bool EndsAddress(unsigned char c) {
  // Bytes from 0x80 up belong to non-ASCII characters in UTF-8, so Japanese text written right
  // after an address ends it.
  return c >= 0x80 || std::isspace(c) || c < 0x20 || c == '"' || c == '<' || c == '>' || c == ')' ||
         c == ']' || c == '}' || c == '\'';
}
}  // namespace

std::vector<std::string> FindHelpLinks(const std::string& text) {
  std::vector<std::string> out;
  for (size_t i = 0; i < text.size();) {
    std::string_view scheme;
    // Only at the start of a word: "xhttps://" is not an address.
    const bool word_start = i == 0 || EndsAddress(static_cast<unsigned char>(text[i - 1])) ||
                            std::string_view("([{").find(text[i - 1]) != std::string_view::npos;
    for (auto s : kSchemes)
      if (word_start && StartsWithAt(text, i, s)) scheme = s;
    if (scheme.empty()) {
      ++i;
      continue;
    }
    size_t end = i + scheme.size();
    while (end < text.size() && !EndsAddress(static_cast<unsigned char>(text[end]))) ++end;
    // A sentence's full stop or comma after an address is not part of it.
    while (end > i + scheme.size() &&
           std::string_view(".,;:!?").find(text[end - 1]) != std::string_view::npos)
      --end;
    // In "mailto:ab," end is 10, is trimmed to 9 and gives "mailto:ab"; a bare "mailto:" gives
    // nothing, yet the scan still moves past it.
    if (end > i + scheme.size()) {
      std::string link = text.substr(i, end - i);
      if (std::find(out.begin(), out.end(), link) == out.end()) out.push_back(std::move(link));
    }
    i = end;
  }
  return out;
}

}  // namespace Lark
