// Command-line options of our executables, declared once as a table: the same table parses the
// arguments and prints `--help`, so every option has a line saying what it does.
//
// Parse() answers Run, Help (the help text went to `out`: exit 0) or Error (one line naming the
// option went to `err`: exit 2), so every program treats a typo the same way.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace Lark::cli {

class Options {
 public:
  enum class Outcome { Run, Help, Error };
  // Checks and stores a value; returns what is wrong with it, or "" when it is taken.
  using Setter = std::function<std::string(const std::string& value)>;

  // `usage` is the synopsis after the program's name ("[OPTION]... FILE").
  Options(std::string program, std::string usage, std::string summary);

  void Flag(std::string name, std::string help, bool& out);
  void Value(std::string name, std::string value_name, std::string help, std::string& out);
  // May be given more than once; every value is kept in order.
  void List(std::string name, std::string value_name, std::string help,
            std::vector<std::string>& out);
  void Custom(std::string name, std::string value_name, std::string help, Setter set);
  // Arguments that are not options, in order; without one, a bare argument is an error.
  void Positional(std::string value_name, std::string help, std::vector<std::string>& out);
  // A paragraph printed after the options (script commands, examples).
  void Section(std::string title, std::vector<std::string> lines);

  Outcome Parse(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) const;
  // Parse for a program's main: the exit code when it should stop here (0 after the help, 2
  // after an error), nothing when it should run.
  std::optional<int> ParseOrExit(const std::vector<std::string>& args, std::ostream& out,
                                 std::ostream& err) const;
  std::string Help() const;
  const std::string& Program() const { return program_; }

 private:
  struct Entry {
    std::string name, value_name, help;
    Setter set;  // empty for flags
    bool* flag = nullptr;
  };
  struct Text {
    std::string title;
    std::vector<std::string> lines;
  };
  const Entry* FindEntry(const std::string& name) const;

  std::string program_, usage_, summary_;
  std::vector<Entry> entries_;
  std::string positional_name_, positional_help_;
  std::vector<std::string>* positional_ = nullptr;
  std::vector<Text> sections_;
};

// Whole numbers for option values: the text must be all digits (with a sign), within range.
bool ParseInteger(const std::string& text, long long min, long long max, long long& out);

}  // namespace Lark::cli
