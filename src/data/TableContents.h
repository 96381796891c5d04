// One whole table to write: its name, columns with their declarations, and column-major rows.
#pragma once

#include <string>
#include <vector>

#include "data/EntityCodec.h"

namespace Lark {

// Column-major row data: one list per column, each with that column's value for every row.
using FieldDataList = std::vector<std::vector<FieldText>>;

struct TableContents {
  std::string name;
  std::vector<std::string> columns;
  std::vector<std::string> attributes;
  FieldDataList fields;  // one list per column
  size_t RowCount() const { return fields.empty() ? 0 : fields.front().size(); }
};

}  // namespace Lark
