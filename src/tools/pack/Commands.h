// Subcommands of lark-pack; each takes the arguments after its name and returns the exit code.
#pragma once

#include <string>
#include <vector>

namespace lark::pack {

int RunBundles(const std::vector<std::string>& args);

}  // namespace lark::pack
