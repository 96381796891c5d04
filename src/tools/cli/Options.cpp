/*
 * Turns one table of declared options into both an argument parser and a help text. A program
 * declares its options first, binding them to variables it owns; Parse then walks the arguments
 * once from left to right and writes through those bindings, while Help prints the same table.
 * Value and List are thin layers over Custom, so a value always reaches its variable through a
 * Setter. Parse stops at the first problem, and what earlier arguments already stored stays
 * stored.
 */
#include "tools/cli/Options.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <ostream>
#include <sstream>

namespace Lark::cli {

Options::Options(std::string program, std::string usage, std::string summary)
    : program_(std::move(program)), usage_(std::move(usage)), summary_(std::move(summary)) {}

// Keeps the address of `out`, so the variable must outlive later calls of Parse. The non-null flag
// pointer is what tells Parse that this entry takes no value; its setter is empty and must not be
// called.
void Options::Flag(std::string name, std::string help, bool& out) {
  entries_.push_back({std::move(name), "", std::move(help), nullptr, &out});
}

void Options::Value(std::string name, std::string value_name, std::string help, std::string& out) {
  Custom(std::move(name), std::move(value_name), std::move(help), [&out](const std::string& v) {
    out = v;
    return std::string();
  });
}

// Values are appended, so anything `out` holds before parsing stays in front of what the user
// gives.
void Options::List(std::string name, std::string value_name, std::string help,
                   std::vector<std::string>& out) {
  Custom(std::move(name), std::move(value_name), std::move(help), [&out](const std::string& v) {
    out.push_back(v);
    return std::string();
  });
}

void Options::Custom(std::string name, std::string value_name, std::string help, Setter set) {
  entries_.push_back({std::move(name), std::move(value_name), std::move(help), std::move(set)});
}

// There is one positional slot: a second call replaces the first one's name, help and target.
void Options::Positional(std::string value_name, std::string help, std::vector<std::string>& out) {
  positional_name_ = std::move(value_name);
  positional_help_ = std::move(help);
  positional_ = &out;
}

void Options::Section(std::string title, std::vector<std::string> lines) {
  sections_.push_back({std::move(title), std::move(lines)});
}

const Options::Entry* Options::FindEntry(const std::string& name) const {
  for (const auto& e : entries_) {
    if (e.name == name) return &e;
  }
  return nullptr;
}

Options::Outcome Options::Parse(const std::vector<std::string>& args, std::ostream& out,
                                std::ostream& err) const {
  auto fail = [&](const std::string& why) {
    err << program_ << ": " << why << " (" << program_ << " --help lists the options)\n";
    return Outcome::Error;
  };
  bool only_positional = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // An empty argument and a lone "-" count as positional. After "--" everything does, so "--
    // --help" stores the text "--help" instead of printing the help.
    if (only_positional || a.empty() || a[0] != '-' || a == "-") {
      if (!positional_) return fail("unexpected argument '" + a + "'");
      positional_->push_back(a);
      continue;
    }
    if (a == "--") {
      only_positional = true;
      continue;
    }
    if (a == "--help" || a == "-h") {
      out << Help();
      return Outcome::Help;
    }
    // --name=value is the same as --name value.
    std::string name = a, inline_value;
    bool has_inline = false;
    // Only names starting with "--" are split, and at the first '=': "--set=a=b" gives the name
    // "--set" and the value "a=b", while "-o=x" is looked up whole.
    if (size_t eq = a.find('='); eq != std::string::npos && a.rfind("--", 0) == 0) {
      name = a.substr(0, eq);
      inline_value = a.substr(eq + 1);
      has_inline = true;
    }
    const Entry* e = FindEntry(name);
    if (!e) return fail("unknown option '" + name + "'");
    if (e->flag) {
      if (has_inline) return fail(name + " takes no value");
      *e->flag = true;
      continue;
    }
    std::string value;
    // The test is on has_inline and not on the text, so "--name=" passes an empty value instead of
    // swallowing the next argument.
    if (has_inline) {
      value = inline_value;
    } else if (i + 1 < args.size()) {
      // The next argument is taken whatever it looks like: "--out --help" hands "--help" to the
      // setter of "--out".
      value = args[++i];
    } else {
      return fail(name + " needs a value (" + e->value_name + ")");
    }
    if (std::string why = e->set(value); !why.empty()) {
      return fail(name + " " + e->value_name + ": " + why + ", got '" + value + "'");
    }
  }
  return Outcome::Run;
}

std::optional<int> Options::ParseOrExit(const std::vector<std::string>& args, std::ostream& out,
                                        std::ostream& err) const {
  switch (Parse(args, out, err)) {
    case Outcome::Help:
      return 0;
    case Outcome::Error:
      return 2;
    case Outcome::Run:
      break;
  }
  return std::nullopt;
}

std::string Options::Help() const {
  std::ostringstream o;
  o << "usage: " << program_ << " " << usage_ << "\n";
  if (!summary_.empty()) o << summary_ << "\n";
  std::vector<std::pair<std::string, std::string>> rows;
  for (const auto& e : entries_) {
    rows.emplace_back(e.name + (e.value_name.empty() ? "" : " " + e.value_name), e.help);
  }
  rows.emplace_back("--help", "print this help and exit");
  if (positional_) rows.emplace_back(positional_name_, positional_help_);
  size_t width = 0;
  for (const auto& [left, right] : rows) width = std::max(width, left.size());
  o << "\noptions:\n";
  for (const auto& [left, right] : rows) {
    // Pads to the longest left column plus two spaces: with a width of 12, a 6-byte entry gets 8
    // spaces. Widths are counted in bytes.
    o << "  " << left << std::string(width - left.size() + 2, ' ') << right << "\n";
  }
  for (const auto& s : sections_) {
    o << "\n" << s.title << ":\n";
    for (const auto& l : s.lines) o << "  " << l << "\n";
  }
  return o.str();
}

bool ParseInteger(const std::string& text, long long min, long long max, long long& out) {
  // strtoll would also take leading spaces.
  if (text.empty() ||
      !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-' || text[0] == '+')) {
    return false;
  }
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(text.c_str(), &end, 10);
  // Each test catches another failure: errno an overflow, which strtoll would otherwise clamp to a
  // limit that may lie within the range; *end trailing text such as "12x", or a lone "-". `out` is
  // left untouched on failure.
  if (errno != 0 || !end || *end != '\0' || v < min || v > max) return false;
  out = v;
  return true;
}

}  // namespace Lark::cli
