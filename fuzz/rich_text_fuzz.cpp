// Colour tags in texts: the word table of the downloaded master fills the Texts the game tags.
// The spans must lie inside the shown text, in order and apart, and the runs of every line must
// give back that line.
#include "FuzzSupport.h"
#include "platform/ui/RichText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto rich = plat::ui::ParseRichText(Lark::fuzz::Text(data, size));
  size_t last = 0;
  for (const auto& s : rich.spans) {
    if (s.begin < last || s.begin >= s.end || s.end > rich.plain.size()) __builtin_trap();
    last = s.end;
  }
  if (plat::ui::StripColorTags(Lark::fuzz::Text(data, size)) != rich.plain) __builtin_trap();
  for (size_t at = 0; at <= rich.plain.size();) {
    size_t nl = rich.plain.find('\n', at);
    if (nl == std::string::npos) nl = rich.plain.size();
    const std::string_view line = std::string_view(rich.plain).substr(at, nl - at);
    std::string joined;
    for (const auto& run : plat::ui::RunsOfLine(rich, at, line)) joined += run.text;
    if (joined != line) __builtin_trap();
    at = nl + 1;
  }
  return 0;
}
