// The engine's own commands and the line of text.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/vn/Command.h"
#include "platform/vn/Params.h"

namespace plat::vn {

enum class PageCtrl {
  Page,    // wait for a tap; the next line starts a new page
  Br,      // wait for a tap; the next line goes on below on the same page
  NoWait,  // go on when the line has shown; the next line goes on the same page
};

class TextCommand final : public Command {
 public:
  std::string speaker;
  std::string text;  // as written, with {parameters}
  std::string voice;
  PageCtrl page = PageCtrl::Page;
  std::string read_key;
  void Execute(ScenarioEngine& engine) override;
  bool Wait(ScenarioEngine& engine) override;
};

// What a command's argument cells hold, for the docs and the linter.
struct CommandSpec {
  std::string name;
  std::array<ArgKind, kArgCount> args{};
  std::array<bool, kArgCount> required{};
  bool uses_text = false;
  std::string summary;
};
const std::vector<CommandSpec>& BuiltinCommandSpecs();

// Builds the engine's own command named in the row, or nullptr for a name it does not know.
std::unique_ptr<Command> CreateBuiltinCommand(RowReader& row, const Params& params);
std::unique_ptr<TextCommand> CreateTextCommand(RowReader& row, const Params& params);

}  // namespace plat::vn
