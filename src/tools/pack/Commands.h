// The subcommands of lark-pack, one entry point each; the table in pack_main.cpp names them.
#pragma once

#include <string>
#include <vector>

namespace Lark::Pack {

// lint SCENARIO_DIR [--resources DIR]...: checks a scenario set before it ships.
int RunLint(const std::vector<std::string>& args);

}  // namespace Lark::Pack
