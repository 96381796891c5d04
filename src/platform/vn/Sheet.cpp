/*
 * Turns the TSV text of a scenario sheet into rows addressed by Column, and gathers what is wrong
 * with it in the caller's list of problems. SplitTsv cuts the text into raw cells in one pass and
 * hands back, beside them, the line each row starts on and the quoting flaws it met.
 * ParseScenarioSheet takes the first non-blank row as the header, maps each position in it to a
 * Column and moves the cells below into Row objects. A faulty header ends the work with no rows,
 * so the problems must be looked at as well as the sheet.
 */
#include "platform/vn/Sheet.h"

#include <optional>

namespace plat::vn {

namespace {

// In the order of the Column enum: an index here is cast to a Column and back, so the two lists
// must change together.
constexpr std::array<const char*, kColumnCount> kNames = {
    "Command", "Arg1", "Arg2", "Arg3", "Arg4", "Arg5", "Arg6", "Text", "Voice", "PageCtrl"};

// The match is exact and minds case: "Arg1" gives Column::Arg1, "arg1" gives nothing.
std::optional<Column> ColumnByName(std::string_view name) {
  for (size_t i = 0; i < kColumnCount; ++i) {
    if (name == kNames[i]) return static_cast<Column>(i);
  }
  return std::nullopt;
}

// The tab or line feed after position i, or the end; a plain loop beats find_first_of here.
size_t CellEnd(std::string_view text, size_t i) {
  while (i < text.size() && text[i] != '\t' && text[i] != '\n') ++i;
  return i;
}

// The tail is cut first, so the erase at the front has fewer characters to move. Line feeds inside
// a quoted cell are kept.
void TrimInPlace(std::string& s) {
  size_t e = s.size();
  while (e > 0 && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  s.resize(e);
  size_t b = 0;
  while (b < s.size() && (s[b] == ' ' || s[b] == '\t')) ++b;
  if (b) s.erase(0, b);
}

std::string Trimmed(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return std::string(s.substr(b, e - b));
}

}  // namespace

const char* ColumnName(Column c) {
  return kNames[static_cast<size_t>(c)];
}

// Zero places are left out: sheet "intro", row 3, column 2, name "Arg1" and message "bad" read
// "intro:3:2 (Arg1): bad"; without places it is "intro: bad".
std::string Diagnostic::ToString() const {
  std::string out = sheet;
  if (row > 0) out += ":" + std::to_string(row);
  if (column > 0) {
    out += ":" + std::to_string(column);
    if (!column_name.empty()) out += " (" + column_name + ")";
  }
  return out + ": " + message;
}

// Each round reads one cell at i; the tab, line feed or end of text behind it then decides whether
// the row goes on. A quote opens a quoted cell only as its first character. A blank line yields a
// row with one empty cell. Each row pushed also pushes its line, so both lists share their
// indexes.
std::vector<std::vector<std::string>> SplitTsv(std::string_view text, std::vector<int>* lines,
                                               std::vector<QuoteFlaw>* flaws) {
  // Left in place, the BOM would become part of the first header name.
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  int line = 1, row_line = 1;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    std::string cell;
    if (text[i] == '"') {
      // Quoted as spreadsheets export it: "" is a quote, tabs and line feeds are text.
      const int start_line = line;
      const int column = static_cast<int>(row.size()) + 1;
      bool closed = false;
      ++i;
      while (i < n) {
        char c = text[i];
        if (c == '"') {
          // "a ""b""" becomes a "b": each doubled quote adds one and moves i by two, and the
          // single one at the end closes the cell.
          if (i + 1 < n && text[i + 1] == '"') {
            cell += '"';
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        if (c == '\n') ++line;
        if (c != '\r') cell += c;
        ++i;
      }
      // Anything after the closing quote belongs to the cell as well.
      size_t end = CellEnd(text, i);
      // Spaces and a CR behind the closing quote are no flaw, though the spaces still go into the
      // cell below.
      size_t stop = end;
      while (stop > i && (text[stop - 1] == '\r' || text[stop - 1] == ' ')) --stop;
      if (flaws && (!closed || stop > i)) flaws->push_back({start_line, column, !closed});
      for (; i < end; ++i) {
        if (text[i] != '\r') cell += text[i];
      }
    } else {
      size_t end = CellEnd(text, i);
      size_t stop = end;
      if (stop > i && text[stop - 1] == '\r') --stop;
      cell.assign(text.substr(i, stop - i));
      i = end;
    }
    row.push_back(std::move(cell));
    if (i < n && text[i] == '\t') {
      ++i;
      // A tab as the very last character promises one more cell that no further round would read.
      if (i == n) row.emplace_back();
      continue;
    }
    // A line feed or the end of the text ends the row.
    rows.push_back(std::move(row));
    // A moved-from vector has no promised content, so it is emptied before the next row uses it.
    row.clear();
    if (lines) lines->push_back(row_line);
    if (i < n) {
      ++i;
      // Quoted cells move line on while a row is being read, so row_line keeps the place where the
      // row began.
      row_line = ++line;
    }
  }
  // Reached only when the text ends with a tab; other last rows were pushed inside the loop.
  if (!row.empty()) {
    rows.push_back(std::move(row));
    if (lines) lines->push_back(row_line);
  }
  return rows;
}

Diagnostic QuoteProblem(const std::string& sheet, const QuoteFlaw& flaw,
                        const std::vector<std::string>& header) {
  std::string column;
  // A flawed cell may lie beyond the header; its column name then stays empty.
  if (flaw.column >= 1 && static_cast<size_t>(flaw.column) <= header.size()) {
    column = Trimmed(header[flaw.column - 1]);
  }
  std::string message =
      flaw.unclosed
          ? "the quote that opens this cell is never closed, so the rest of the sheet became "
            "one cell (close it with \", or write a quote inside a cell as \"\")"
          : "text after the closing quote of this cell (quote the whole cell, and write a "
            "quote inside it as \"\")";
  return {sheet, flaw.line, flaw.column, column, message};
}

Sheet ParseScenarioSheet(std::string_view name, std::string_view text,
                         std::vector<Diagnostic>& problems) {
  Sheet sheet;
  sheet.name = std::string(name);
  std::vector<int> lines;
  std::vector<QuoteFlaw> flaws;
  auto rows = SplitTsv(text, &lines, &flaws);
  size_t first = 0;
  while (first < rows.size()) {
    bool empty = true;
    for (auto& c : rows[first]) empty = empty && Trimmed(c).empty();
    if (!empty) break;
    ++first;
  }
  if (first == rows.size()) {
    problems.push_back({sheet.name, 0, 0, "", "the sheet is empty: a header row is missing"});
    return sheet;
  }
  const auto& header = rows[first];
  std::vector<std::optional<Column>> map(header.size());
  std::vector<Diagnostic> header_problems;
  bool ok = true;
  for (size_t i = 0; i < header.size(); ++i) {
    std::string h = Trimmed(header[i]);
    if (h.empty() || h == "Comment") continue;
    auto col = ColumnByName(h);
    int number = static_cast<int>(i) + 1;
    if (!col) {
      header_problems.push_back({sheet.name, lines[first], number, h,
                                 "unknown column '" + h +
                                     "' (Command, Arg1 to Arg6, Text, Voice, "
                                     "PageCtrl or Comment)"});
      ok = false;
      continue;
    }
    // A place of 0 means not seen yet, so the stored number doubles as the check for repeats.
    if (sheet.column_number[static_cast<size_t>(*col)] != 0) {
      header_problems.push_back({sheet.name, lines[first], number, h, "column '" + h + "' twice"});
      ok = false;
      continue;
    }
    sheet.column_number[static_cast<size_t>(*col)] = number;
    map[i] = col;
  }
  if (sheet.column_number[0] == 0) {
    // Without the command column this is no header at all; its cells are not worth listing.
    problems.push_back({sheet.name, lines[first], 0, "",
                        "the header row lacks the 'Command' column (a header row is missing?)"});
    return sheet;
  }
  problems.insert(problems.end(), header_problems.begin(), header_problems.end());
  // Given up only here, so that one pass lists all the bad columns of the header.
  if (!ok) return sheet;
  // Quoting flaws are reported but do not stop the reading of rows.
  for (const QuoteFlaw& f : flaws) problems.push_back(QuoteProblem(sheet.name, f, header));
  sheet.rows.reserve(rows.size() - first - 1);
  for (size_t r = first + 1; r < rows.size(); ++r) {
    Row row;
    row.line = lines[r];
    bool any = false;
    for (size_t i = 0; i < rows[r].size(); ++i) {
      if (i >= map.size() || !map[i]) {
        // Cells under a Comment or unnamed column are passed over in silence. With three header
        // columns, a non-blank fourth cell is reported.
        if (i >= map.size() && !Trimmed(rows[r][i]).empty()) {
          problems.push_back({sheet.name, row.line, static_cast<int>(i) + 1, "",
                              "a cell outside the header's columns"});
        }
        continue;
      }
      // Text keeps its spaces (a writer may indent a line); the other cells are trimmed.
      std::string& v = rows[r][i];
      if (*map[i] != Column::Text) TrimInPlace(v);
      // Only mapped cells count, so a row holding nothing but a comment is dropped. A Text cell of
      // spaces is not trimmed and keeps its row.
      any = any || !v.empty();
      row.cells[static_cast<size_t>(*map[i])] = std::move(v);
    }
    if (any) sheet.rows.push_back(std::move(row));
  }
  return sheet;
}

}  // namespace plat::vn
