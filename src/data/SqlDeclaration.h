// What SQL text may be built from names and declarations that come from data (master files):
// plain lower-case identifiers, and column declarations of the small grammar the game uses:
//   (INTEGER | REAL | TEXT) { PRIMARY KEY | AUTOINCREMENT | NOT NULL | DEFAULT value }
//   value: a number, a quoted text ('it''s') or NULL
// Anything else is refused before a statement is built.
#pragma once

#include <optional>
#include <string_view>

namespace Lark {

struct ColumnDecl {
  enum class Type { Integer, Real, Text };
  Type type = Type::Integer;
  bool primary_key = false;
  bool autoincrement = false;
  bool not_null = false;
  bool has_default = false;
};

bool IsPlainIdentifier(std::string_view name);
std::optional<ColumnDecl> ParseDeclaration(std::string_view declaration);

}  // namespace Lark
