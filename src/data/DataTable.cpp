/*
 * Looks up cells by column name and turns value lists into rows.
 */
#include "data/DataTable.h"

namespace Lark {

const DataValue& DataRow::operator[](const std::string& column) const {
  static const DataValue kNull;
  auto it = cells_.find(column);
  return it == cells_.end() ? kNull : it->second;
}

plat::Result<void> DataTable::AddRow(std::vector<DataValue> values) {
  if (values.size() != Columns.size()) return plat::Fail(kWrongValueCount);
  DataRow row;
  // Cells are keyed by name, so under a repeated column name the last value wins.
  for (size_t i = 0; i < values.size(); ++i) row.Set(Columns[i], std::move(values[i]));
  Rows.push_back(std::move(row));
  return {};
}

}  // namespace Lark
