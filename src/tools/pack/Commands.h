// The subcommands of lark-pack, one function each: `lark-pack NAME ARGS...` calls the function
// with ARGS and exits with its return value.
#pragma once

#include <string>
#include <vector>

namespace Lark::pack {

using Args = std::vector<std::string>;

// art OUTDIR: draws the placeholder pictures and writes the character skeletons and
// templates into the resource folder OUTDIR.
int ArtCommand(const Args& args);

}  // namespace Lark::pack
