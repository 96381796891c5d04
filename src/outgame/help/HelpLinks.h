// The addresses in a help answer that become tappable: https, market and mailto only (the same
// schemes the game opens). An address runs to the first space, full-width or non-ASCII
// character, or closing mark.
#pragma once

#include <string>
#include <vector>

namespace Lark {

std::vector<std::string> FindHelpLinks(const std::string& text);

}  // namespace Lark
