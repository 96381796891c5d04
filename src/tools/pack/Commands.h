// The subcommands of lark-pack, one line each.
#pragma once

namespace lark::tools {

// Each takes the arguments after its name.
int RunMasterCommand(int argc, char** argv);

}  // namespace lark::tools
