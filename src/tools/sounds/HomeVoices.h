// The voices the home reactions name (master table home_character), so the sound generator
// makes one for each, as it does for the scenarios' voices.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Result.h"

namespace Lark::sounds {

// Resource paths ("larkStory/Sound/Voice/ren_home01") of every voice named in the table's
// source file, each once, in name order; "" and "null" name nothing.
plat::Result<std::vector<std::string>> VoicesOfHomeReactions(const std::string& master_file);

}  // namespace Lark::sounds
