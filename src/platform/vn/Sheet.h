// Scenario sheets as a writer keeps them in a spreadsheet: UTF-8 TSV, a header row naming the
// columns, then one row per command, label or line of text.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace plat::vn {

// A problem found in a sheet, placed as a spreadsheet shows it (rows and columns from 1).
struct Diagnostic {
  std::string sheet;
  int row = 0;     // 0: the sheet as a whole
  int column = 0;  // 0: the row as a whole
  std::string column_name;
  std::string message;
  std::string ToString() const;
};

enum class Column { Command, Arg1, Arg2, Arg3, Arg4, Arg5, Arg6, Text, Voice, PageCtrl, Count };
inline constexpr int kArgCount = 6;
inline constexpr size_t kColumnCount = static_cast<size_t>(Column::Count);
const char* ColumnName(Column c);
inline Column ArgColumn(int n) {
  return static_cast<Column>(static_cast<int>(Column::Arg1) + n - 1);
}

struct Row {
  int line = 0;  // the spreadsheet row, header = 1
  std::array<std::string, kColumnCount> cells;
  const std::string& Cell(Column c) const { return cells[static_cast<size_t>(c)]; }
  const std::string& Arg(int n) const { return Cell(ArgColumn(n)); }
};

struct Sheet {
  std::string name;
  std::array<int, kColumnCount> column_number{};  // 1-based place of each column, 0 if absent
  std::vector<Row> rows;                          // rows with at least one non-empty cell
};

// What hand-edited quoting gets wrong: a quote never closed (the rest of the sheet became one
// cell) or text after a closing quote (the quotes vanished from the cell).
struct QuoteFlaw {
  int line = 0;    // the line the cell starts on
  int column = 0;  // the cell's place in its row, from 1
  bool unclosed = false;
};

// Splits TSV text into rows of cells. Cells may be quoted as spreadsheets export them
// ("a ""b""", with tabs and line feeds inside). A BOM and CR line ends are accepted.
std::vector<std::vector<std::string>> SplitTsv(std::string_view text, std::vector<int>* lines,
                                               std::vector<QuoteFlaw>* flaws = nullptr);
// The problem a quote flaw makes of a sheet, placed by the header's column names (may be empty).
Diagnostic QuoteProblem(const std::string& sheet, const QuoteFlaw& flaw,
                        const std::vector<std::string>& header);

// Reads a scenario sheet. The header must name the command column; "Comment" columns are
// allowed and ignored; any other unknown column is an error.
Sheet ParseScenarioSheet(std::string_view name, std::string_view text,
                         std::vector<Diagnostic>& problems);

}  // namespace plat::vn
