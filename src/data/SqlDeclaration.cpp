/*
 * Checks column declarations such as "INTEGER NOT NULL DEFAULT 0" against a small grammar and
 * reports what they contain. A Lexer moves one cursor through the text, and ParseDeclaration gives
 * up at the first thing it does not know. IsPlainIdentifier is a separate test for names.
 */
#include "data/SqlDeclaration.h"

#include <cctype>
#include <string>

namespace Lark {
namespace {

// The cast matters: a negative char passed to isalnum is undefined behaviour.
bool IsWordChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

std::string Upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

class Lexer {
 public:
  explicit Lexer(std::string_view s) : s_(s) {}
  void SkipSpace() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t')) ++i_;
  }
  bool AtEnd() {
    SkipSpace();
    return i_ >= s_.size();
  }
  // A keyword, a number or a quoted text; empty when nothing of these comes next.
  std::optional<std::string> Word() {
    SkipSpace();
    size_t b = i_;
    while (i_ < s_.size() && IsWordChar(s_[i_])) ++i_;
    if (b == i_) return std::nullopt;
    return Upper(s_.substr(b, i_ - b));
  }
  // Accepts a quoted text, a number or NULL. Inside quotes a doubled quote is content, so 'a''b'
  // is one value; a missing closing quote fails.
  bool Value() {
    SkipSpace();
    if (i_ >= s_.size()) return false;
    if (s_[i_] == '\'') {
      for (++i_; i_ < s_.size(); ++i_) {
        if (s_[i_] != '\'') continue;
        if (i_ + 1 < s_.size() && s_[i_ + 1] == '\'') {
          ++i_;
          continue;
        }
        ++i_;
        return EndOfToken();
      }
      return false;
    }
    size_t b = i_;
    if (s_[i_] == '-' || s_[i_] == '+') ++i_;
    size_t digits = 0;
    bool dot = false;
    while (i_ < s_.size() &&
           (std::isdigit(static_cast<unsigned char>(s_[i_])) || (s_[i_] == '.' && !dot))) {
      if (s_[i_] == '.')
        dot = true;
      else
        ++digits;
      ++i_;
    }
    // A second dot ends the number, so a bare 0.0.0 stops after 0.0 and fails, while '0.0.0' in
    // quotes passes.
    if (digits > 0) return EndOfToken();
    i_ = b;
    auto w = Word();
    return w && *w == "NULL" && EndOfToken();
  }

 private:
  bool EndOfToken() const { return i_ >= s_.size() || s_[i_] == ' ' || s_[i_] == '\t'; }
  std::string_view s_;
  size_t i_ = 0;
};

}  // namespace

// Allows 1 to 64 characters starting with a lowercase letter: chara_id passes, Id and _id do not.
bool IsPlainIdentifier(std::string_view name) {
  if (name.empty() || name.size() > 64 || !(name[0] >= 'a' && name[0] <= 'z')) return false;
  for (char c : name) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

std::optional<ColumnDecl> ParseDeclaration(std::string_view text) {
  Lexer lx(text);
  ColumnDecl d;
  auto type = lx.Word();
  if (!type) return std::nullopt;
  if (*type == "INTEGER")
    d.type = ColumnDecl::Type::Integer;
  else if (*type == "REAL")
    d.type = ColumnDecl::Type::Real;
  else if (*type == "TEXT")
    d.type = ColumnDecl::Type::Text;
  else
    return std::nullopt;
  while (!lx.AtEnd()) {
    auto w = lx.Word();
    if (!w) return std::nullopt;
    if (*w == "PRIMARY") {
      auto k = lx.Word();
      if (!k || *k != "KEY") return std::nullopt;
      d.primary_key = true;
    } else if (*w == "AUTOINCREMENT") {
      d.autoincrement = true;
    } else if (*w == "NOT") {
      auto n = lx.Word();
      if (!n || *n != "NULL") return std::nullopt;
      d.not_null = true;
    } else if (*w == "DEFAULT") {
      // The value is only checked; the result records that a default exists, not which.
      if (!lx.Value()) return std::nullopt;
      d.has_default = true;
    } else {
      return std::nullopt;
    }
  }
  // Tested after the loop because clauses may come in any order.
  if (d.autoincrement && !(d.primary_key && d.type == ColumnDecl::Type::Integer)) {
    return std::nullopt;
  }
  return d;
}

}  // namespace Lark
