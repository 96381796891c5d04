// The decoded master JSON: {"gameMaster": {table: [names, declarations, row, row, ...]}}.
// Rows are matched to columns by position, so members are read in the order of the text.
// Parsing and the three list computations are pure and may run on a worker thread; the lists
// come out column-major, as the database layer takes them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/EntityCodec.h"
#include "data/TableContents.h"
#include "platform/core/Result.h"

namespace Lark::master {

// A value of one row; never empty here (JSON null is refused), the type the database layer binds.
using FieldValue = FieldText;
using FieldColumns = FieldDataList;

// MasterColumnNameList (columns), MasterColumnAttributeList (attributes) and MasterFieldDataList
// (fields) of one table.
using TableLists = TableContents;

class MasterDocument {
 public:
  // Takes the text; fails when it is not JSON, lacks "gameMaster" or a table is not an array.
  static plat::Result<std::unique_ptr<MasterDocument>> Parse(std::string text);
  ~MasterDocument();
  MasterDocument(const MasterDocument&) = delete;
  MasterDocument& operator=(const MasterDocument&) = delete;

  size_t TableCount() const;
  const std::string& TableName(size_t i) const;
  // An empty array: the table is skipped and keeps its contents.
  bool IsEmpty(size_t i) const;

  plat::Result<std::vector<std::string>> ColumnNames(size_t i) const;
  plat::Result<std::vector<std::string>> ColumnAttributes(size_t i) const;
  plat::Result<FieldColumns> FieldData(size_t i, size_t columns) const;

 private:
  MasterDocument();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace Lark::master
