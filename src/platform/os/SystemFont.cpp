/*
 * Turns a font pattern into a file path and face index through fontconfig's sequence of parse,
 * substitute, match and read, with every failure after the start releasing what was created so
 * far.
 */
#include "platform/os/SystemFont.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>

namespace plat::os {

Result<FontFile> FindFont(const std::string& pattern) {
  if (const char* env = std::getenv("LARK_FONT"); env && *env) return FontFile{env, 0};
  // A private configuration, released here, so no fontconfig state outlives the search.
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return Fail("fontconfig did not start");
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
  if (!pat) {
    FcConfigDestroy(config);
    return Fail("not a font pattern: '" + pattern + "'");
  }
  // Both substitutions have to run before FcFontMatch: the first applies the configuration's
  // rules, the second fills in properties the pattern leaves unset.
  FcConfigSubstitute(config, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result;
  FcPattern* match = FcFontMatch(config, pat, &result);
  FcPatternDestroy(pat);
  if (!match) {
    FcConfigDestroy(config);
    return Fail("no font matches '" + pattern + "' (install fonts-noto-cjk)");
  }
  FcChar8* file = nullptr;
  int index = 0;
  FontFile out;
  // `file` points into `match`, so the path is copied into `out` before the pattern is destroyed.
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    out.path = reinterpret_cast<const char*>(file);
  }
  FcPatternGetInteger(match, FC_INDEX, 0, &index);
  out.index = index;
  FcPatternDestroy(match);
  FcConfigDestroy(config);
  if (out.path.empty()) return Fail("fontconfig gave no file for '" + pattern + "'");
  return out;
}

}  // namespace plat::os
