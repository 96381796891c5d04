// The subcommands of lark-pack, one entry point each; the table in pack_main.cpp names them.
#pragma once

#include <string>
#include <vector>

namespace lark::pack {

// lint SCENARIO_DIR [--resources DIR]... [--list-assets]: checks a scenario set before it
// ships, or lists the pictures and sounds it names.
int RunLint(const std::vector<std::string>& args);

}  // namespace lark::pack
