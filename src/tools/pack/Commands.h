// The subcommands of lark-pack. Each takes its own arguments (after the subcommand's name)
// and returns the process exit code.
#pragma once

#include <string>
#include <vector>

namespace lark::pack {

// sounds OUTDIR: the placeholder sounds of every BGM and SE name, as WAVE files.
int Sounds(const std::vector<std::string>& args);

}  // namespace lark::pack
