// A whole query result in memory: column names in result order and one row per result row.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/Result.h"

namespace Lark {

// A cell as SQLite typed it. Integers are kept at 64 bits; readers narrow where a field is 32-bit.
using DataValue = std::variant<std::monostate, int64_t, double, std::string, std::vector<uint8_t>>;

class DataRow {
 public:
  // The value of a column, or null (monostate) when the row lacks the column.
  const DataValue& operator[](const std::string& column) const;
  bool Has(const std::string& column) const { return cells_.count(column) != 0; }
  void Set(const std::string& column, DataValue v) { cells_[column] = std::move(v); }

 private:
  std::map<std::string, DataValue> cells_;
};

class DataTable {
 public:
  std::vector<std::string> Columns;
  std::vector<DataRow> Rows;

  // One value per column, else fails with the message below and adds nothing.
  plat::Result<void> AddRow(std::vector<DataValue> values);
  static constexpr const char* kWrongValueCount =
      "The number of values in the row must match the number of column";
};

}  // namespace Lark
