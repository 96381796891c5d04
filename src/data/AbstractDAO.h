// The access layer over the encrypted database: one DAO per table, all sharing one keyed
// connection (DataContext). Every public operation "opens" (acquires the shared connection, with
// the consistency check for checked writes), runs its statements and "closes" (releases it and
// schedules the token renewal after a checked write). Results: 0 for success, non-zero for
// failure.
//
// Names and declarations reach SQL text, so every operation first accepts only plain lower-case
// identifiers and the declaration grammar of SqlDeclaration.h; a DAO for master tables also
// refuses tables named "player_…" or "sqlite_…". Values are always bound as parameters.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/EntityCodec.h"
#include "data/SqlConnection.h"
#include "data/TableContents.h"

namespace Lark {

class ConsistencyToken;
class SaveTransaction;

// What the DAOs of one database share.
struct DataContext {
  DataContext(std::string path, sql::Connection::KeySource key)
      : connection(std::make_unique<sql::Connection>(std::move(path), std::move(key))) {}
  std::unique_ptr<sql::Connection> connection;
  std::shared_ptr<ConsistencyToken> token;  // null: no consistency checks
  SaveTransaction* save = nullptr;          // the save whose transaction is open
};

// The value of one cell of the rows to write, by row and column index.
using CellSource = std::function<FieldText(size_t row, size_t column)>;

enum class TableKind { Player, Master };

class AbstractDAO {
 public:
  struct Define {
    static constexpr const char* DB_NAME = "tmp.png";
    static constexpr const char* DB_HASH_TAG = "tmp?tag=h";
    static constexpr const char* DB_MISUSE_TAG = "tmp?tag=m";
    // Our own: the renewal in progress, "old:new", so an interrupted one can be completed.
    static constexpr const char* DB_PENDING_TAG = "tmp?tag=p";
    static std::string DB_HASH_KEY();  // the initial token, from the packaged data file
    static constexpr int SQLITE_OK_ = 0, SQLITE_ERROR_ = 1, SQLITE_ROW_ = 100, SQLITE_DONE_ = 101;
  };
  enum class ExistTableState { NOT_EXIST_TABLE = 0, EXIST_TABLE = 1, ERROR = 2 };

  AbstractDAO(std::shared_ptr<DataContext> context, TableKind kind)
      : context_(std::move(context)), kind_(kind) {}
  virtual ~AbstractDAO() = default;

  std::string TableName;
  sqlite3* DatabasePtr = nullptr;

  int SQLiteOpen(bool IsHashCheck);
  void SQLiteClose(bool IsHashCheck);
  int Prepare(std::string_view Query, sql::Statement& StmHandle);
  ExistTableState IsExistTable();
  int CreateTable(const std::vector<std::string>& ColumnAttributeList,
                  const std::vector<std::string>& ColumnNameList);
  int IsLackingForColumns(const std::vector<std::string>& ColumnAttributeList,
                          const std::vector<std::string>& ColumnNameList);
  int InsertData(const std::vector<std::string>& ColumnAttributeList,
                 const std::vector<std::string>& ColumnNameList, const FieldDataList& FieldDataList,
                 bool ShouldClean = false);
  // Drops, recreates and fills the table in one transaction: a failure leaves the old table.
  int ReplaceAllData(const std::vector<std::string>& ColumnAttributeList,
                     const std::vector<std::string>& ColumnNameList,
                     const FieldDataList& FieldDataList);
  // Replaces every given table (drop, create, fill) in one transaction: all of them or none.
  int ReplaceTables(const std::vector<TableContents>& tables);
  // Inserts one row unless its key exists; `AttributesText` is a comma-separated column list
  // and `ValuesText` the matching integer literals (the seed row "id" / "1").
  int InsertDataBySentence(const std::string& AttributesText, const std::string& ValuesText);
  // Sets every listed column of the row `id`, all values bound.
  int UpdateBySentence(const std::vector<std::string>& ColumnAttributeList,
                       const std::vector<std::string>& ColumnNameList,
                       const std::vector<FieldText>& Values, int64_t id);
  // The number of rows, or -1 when it cannot be counted.
  int64_t CountAllData();
  int TransactionStart();
  int TransactionCommit(sql::Statement& StmHandle);
  int TransactionRollBack(sql::Statement& StmHandle);
  void Finalize(sql::Statement& StmHandle, bool IsHashCheck);

  static std::string DatabasePath();
  static bool HasDataBaseFile();

 protected:
  // Whether the current TableName may be written by this DAO; logs why not.
  bool WritableTable();
  bool ReadableTable();
  bool IsHashTable() const;
  // Runs the statements of a checked write in their own transaction (opened with the check, the
  // renewal scheduled after it), or inside the open save's.
  int CheckedWrite(const std::function<int()>& statements);
  int AddMissingColumns(const std::vector<std::string>& attrs,
                        const std::vector<std::string>& names);
  int CreateStatement(const std::vector<std::string>& attrs, const std::vector<std::string>& names);
  int InsertRows(const std::vector<std::string>& attrs, const std::vector<std::string>& names,
                 size_t rows, const CellSource& cell);
  // The same straight from column-major lists, texts bound without a copy (the master tables).
  int InsertFields(const std::vector<std::string>& attrs, const std::vector<std::string>& names,
                   const FieldDataList& fields);
  // InsertData (recreate false) and ReplaceAllData (true) over any source of cells.
  int WriteRows(const std::vector<std::string>& attrs, const std::vector<std::string>& names,
                size_t rows, const CellSource& cell, bool recreate);
  // Drops the table and creates it anew, inside a transaction already begun.
  int RecreateTable(const std::vector<std::string>& attrs, const std::vector<std::string>& names);
  // The statements of WriteRows inside a transaction already begun.
  int FillTable(const std::vector<std::string>& attrs, const std::vector<std::string>& names,
                size_t rows, const CellSource& cell, bool recreate);

  std::shared_ptr<DataContext> context_;
  TableKind kind_;
};

class BaseDAO : public AbstractDAO {
 public:
  BaseDAO(std::shared_ptr<DataContext> context, TableKind kind = TableKind::Master)
      : AbstractDAO(std::move(context), kind) {}
  DataTable GetAllData();
  DataTable GetDataById(int64_t Id);
  bool DropTable();
};

}  // namespace Lark
