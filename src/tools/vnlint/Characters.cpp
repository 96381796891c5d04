// Encoding and stray characters in cells.
#include <cstdio>
#include <regex>

#include "tools/vnlint/Checks.h"

namespace Lark::pack {

namespace {

using plat::vn::Column;

// Length of the UTF-8 sequence at s[i], or 0 when it is not one (overlong forms, surrogates and
// code points past U+10FFFF included).
size_t Utf8Length(std::string_view s, size_t i) {
  auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  if (c < 0x80) return 1;
  size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
  if (n == 0 || c > 0xF4 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
  }
  if (c == 0xE0 && b(i + 1) < 0xA0) return 0;
  if (c == 0xED && b(i + 1) >= 0xA0) return 0;
  if (c == 0xF0 && b(i + 1) < 0x90) return 0;
  if (c == 0xF4 && b(i + 1) >= 0x90) return 0;
  return n;
}

// The offset of the first byte that is not UTF-8, or npos.
size_t FirstBadByte(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    size_t n = Utf8Length(s, i);
    if (n == 0) return i;
    i += n;
  }
  return std::string_view::npos;
}

// Shift-JIS: single bytes (ASCII, half-width katakana) and lead/trail pairs, at least one pair.
bool LooksLikeShiftJis(std::string_view s) {
  bool pairs = false;
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80 || (c >= 0xA1 && c <= 0xDF)) {
      ++i;
      continue;
    }
    if (!((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) || i + 1 >= s.size()) {
      return false;
    }
    auto t = static_cast<unsigned char>(s[i + 1]);
    if (t < 0x40 || t == 0x7F || t > 0xFC) return false;
    pairs = true;
    i += 2;
  }
  return pairs;
}

std::string Hex(unsigned char c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02X", c);
  return buf;
}

std::string CodePoint(unsigned cp) {
  char buf[12];
  std::snprintf(buf, sizeof buf, "U+%04X", cp);
  return buf;
}

// The first control character of a cell (line feeds allowed in text), as a code point, or 0.
unsigned FirstControl(std::string_view s, bool line_feeds) {
  for (size_t i = 0; i < s.size(); ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c == '\n' && line_feeds) continue;
    if (c < 0x20 || c == 0x7F) return c;
    // C1 controls, U+0080..U+009F, are C2 80..C2 9F in UTF-8.
    if (c == 0xC2 && i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) < 0xA0) {
      return static_cast<unsigned char>(s[i + 1]);
    }
  }
  return 0;
}

}  // namespace

plat::vn::Diagnostic At(const plat::vn::Sheet& sheet, const plat::vn::Row& row, Column column,
                        std::string message) {
  return {sheet.name, row.line, sheet.column_number[static_cast<size_t>(column)],
          plat::vn::ColumnName(column), std::move(message)};
}

std::optional<Scene> SceneOf(const std::string& label) {
  static const std::regex re("([1-6])_c([1-9])_s([1-5])(_.*)?");
  std::smatch m;
  if (!std::regex_match(label, m, re)) return std::nullopt;
  return Scene{m[1].str() + "_c" + m[2].str() + "_s" + m[3].str(), std::stoi(m[1].str()),
               std::stoi(m[2].str()), std::stoi(m[3].str())};
}

bool IsNote(const plat::vn::Row& row) {
  return row.Cell(Column::Command).rfind("//", 0) == 0;
}

void CheckCharacters(const plat::vn::Sheet& sheet, Findings& out) {
  bool encoding_told = false;
  int more_bad = 0;
  for (const auto& row : sheet.rows) {
    for (size_t c = 0; c < plat::vn::kColumnCount; ++c) {
      const auto column = static_cast<Column>(c);
      const std::string& cell = row.cells[c];
      if (cell.empty()) continue;
      if (size_t bad = FirstBadByte(cell); bad != std::string_view::npos) {
        // One finding a sheet: a sheet saved in the wrong encoding is wrong in every cell.
        if (encoding_told) {
          ++more_bad;
          continue;
        }
        encoding_told = true;
        out.errors.push_back(
            At(sheet, row, column,
               LooksLikeShiftJis(cell)
                   ? "the sheet is not UTF-8: it looks like Shift-JIS (save it again as UTF-8 "
                     "text, tab-separated)"
                   : "byte " + Hex(static_cast<unsigned char>(cell[bad])) +
                         " is not UTF-8 (save the sheet as UTF-8 text, tab-separated)"));
        continue;
      }
      if (IsNote(row)) continue;
      const bool text = column == Column::Text;
      // A line's speaker is text as well: "謎の　男" may keep its space.
      const bool speaker = row.Cell(Column::Command).empty();
      if (unsigned cc = FirstControl(cell, text); cc != 0) {
        std::string message;
        if (cc == '\t') {
          message = "a tab inside the cell (it does not show: remove it";
          message += cell.find('\n') != std::string::npos
                         ? "; a quote that opens the cell may have swallowed the rows after it)"
                         : ")";
        } else if (cc == '\n') {
          message = "a line break inside the cell (only Text may hold one: remove it)";
        } else {
          message = "a control character (" + CodePoint(cc) + ") inside the cell (remove it)";
        }
        out.errors.push_back(At(sheet, row, column, message));
      } else if (!text && !(speaker && column == Column::Arg1) &&
                 cell.find("\xE3\x80\x80") != std::string::npos) {
        out.errors.push_back(At(sheet, row, column,
                                "a full-width space (　) in the cell: write a normal space or "
                                "none (commands and arguments are read exactly)"));
      }
    }
  }
  if (more_bad > 0 && !out.errors.empty()) {
    for (auto it = out.errors.rbegin(); it != out.errors.rend(); ++it) {
      if (it->sheet == sheet.name && it->message.find("UTF-8") != std::string::npos) {
        it->message += " (" + std::to_string(more_bad) + " more cells)";
        break;
      }
    }
  }
}

}  // namespace Lark::pack
