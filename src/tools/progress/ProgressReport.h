// The developer's view of one brother's progress, read from a data directory without the game's
// screens and without writing anything: chapters and scenes of every lap with their states,
// points per lap, clear state and playable ending.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

namespace Lark::tools {

// "1".."6" or a brother's name ("ren", "sho", …); none for anything else.
std::optional<int> ParseBrother(const std::string& text);

// Writes the table to `out`; returns 0, or 1 with the reason on `err`. Needs an engine with the
// data directory's device installed (the database key is read from its Data.bytes).
int PrintProgress(const std::string& data_dir, const std::string& brother, std::ostream& out,
                  std::ostream& err);

// The whole command: sets up the engine and device for `data_dir` and prints.
int RunPrintProgress(const std::string& data_dir, const std::string& brother, std::ostream& out,
                     std::ostream& err);

}  // namespace Lark::tools
