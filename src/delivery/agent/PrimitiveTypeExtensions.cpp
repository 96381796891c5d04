/*
 * Turns a colour value into its rich-text name and wraps text in a matching colour tag.
 */
#include "delivery/agent/PrimitiveTypeExtensions.h"

namespace halcyon::AssetBundleAgent::PrimitiveTypeExtensions {

std::string ColorName(RichTextColor color) {
  static const char* names[] = {"aqua",     "black",  "blue",  "brown",     "cyan",
                                "darkblue", "green",  "grey",  "lightblue", "lime",
                                "maroon",   "navy",   "olive", "orange",    "purple",
                                "red",      "silver", "tea",   "white",     "yellow"};
  auto i = static_cast<size_t>(color);
  // The table is indexed by the enum's numeric value, so both must keep the same order; a value
  // past the end gives "white".
  return i < std::size(names) ? names[i] : "white";
}

std::string SetColor(const std::string& source, const std::string& color) {
  return "<color=" + color + ">" + source + "</color>";
}

}  // namespace halcyon::AssetBundleAgent::PrimitiveTypeExtensions
