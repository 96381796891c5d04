// The system's fonts, found the way fontconfig finds them (or from LARK_FONT): the game's text
// and the generated art's lettering both use the Japanese face of Noto Sans CJK.
#pragma once

#include <string>

#include "platform/core/Result.h"

namespace plat::os {

struct FontFile {
  std::string path;
  long index = 0;  // the face in a collection (.ttc)
};

// `pattern` as fontconfig reads it: "Noto Sans CJK JP", "Noto Sans CJK JP:bold". LARK_FONT, when
// set, names the file for every pattern.
Result<FontFile> FindFont(const std::string& pattern);

}  // namespace plat::os
