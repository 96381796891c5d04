/*
 * Creates, fills, updates and reads SQLite tables described by lists of column names and
 * declarations. Names and declarations are validated before they are joined into SQL text, because
 * SQLite cannot bind identifiers; cell values are bound instead, apart from digit-only seed rows.
 * InsertData, ReplaceAllData and UpdateBySentence go through CheckedWrite, which joins the
 * context's open save or else runs a transaction of its own between SQLiteOpen and SQLiteClose.
 * The helpers below them use DatabasePtr as they find it, so it must be set first.
 */
#include "data/AbstractDAO.h"

#include <sqlcipher/sqlite3.h>

#include <charconv>
#include <cmath>
#include <filesystem>

#include "data/ConsistencyToken.h"
#include "data/PlayerEntities.h"
#include "data/SaveTransaction.h"
#include "data/SecureStoreUtility.h"
#include "data/SqlDeclaration.h"
#include "platform/core/Log.h"
#include "platform/os/Device.h"

namespace Lark {
namespace {

enum class Bind { Int, Real, Text, Null };

// Decides from the declaration alone how values are bound. A REAL column without NOT NULL, or an
// INTEGER one that also is no key, gets Bind::Null, and BindValue then stores NULL whatever the
// value is.
Bind BindingOf(const ColumnDecl& d) {
  switch (d.type) {
    case ColumnDecl::Type::Integer:
      return d.not_null || d.primary_key || d.autoincrement ? Bind::Int : Bind::Null;
    case ColumnDecl::Type::Real:
      return d.not_null ? Bind::Real : Bind::Null;
    case ColumnDecl::Type::Text:
      return Bind::Text;
  }
  return Bind::Null;
}

// The whole text must be a number. "2.0" stops from_chars at the point, then passes as a double
// equal to its floor and gives 2; "2.5" and "2x" are refused.
bool ParseInt(const std::string& s, int64_t& out) {
  if (s == "True") return out = 1, true;
  if (s == "False") return out = 0, true;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  if (ec == std::errc() && p == s.data() + s.size() && !s.empty()) return true;
  // Numbers written by a JSON writer may carry a fraction of zero ("2.0").
  char* end = nullptr;
  double d = std::strtod(s.c_str(), &end);
  // The bound of 9.2e18 lies just under the int64 maximum, so the cast below is defined. Larger
  // integers that still fit were already taken exactly by from_chars.
  if (s.empty() || end != s.c_str() + s.size() || !std::isfinite(d) || std::floor(d) != d ||
      std::fabs(d) > 9.2e18) {
    return false;
  }
  out = static_cast<int64_t>(d);
  return true;
}

// Trailing characters make it fail, as in "1.5x"; `out` is overwritten even then, so use it only
// after true.
bool ParseReal(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end == s.c_str() + s.size();
}

// Binds one value by its column's declaration; false only for an SQLite failure. A text that
// does not parse as the column's number is logged and left unbound. With `borrow`, a text is
// bound without a copy: `v` must outlive the step.
bool BindValue(sqlite3_stmt* st, int pos, Bind kind, const FieldText& v, const std::string& table,
               bool borrow = false) {
  // The common case of player tables first: an integer field into an integer column.
  if (const int64_t* i = v.Integer(); i && kind == Bind::Int) {
    return sqlite3_bind_int64(st, pos, *i) == SQLITE_OK;
  }
  int rc = SQLITE_OK;
  bool parse_error = false;
  const std::string* text = v.Text();
  if (v.IsNull() || kind == Bind::Null) {
    rc = sqlite3_bind_null(st, pos);
  } else if (kind == Bind::Text) {
    if (text) {
      rc = sqlite3_bind_text(st, pos, text->data(), static_cast<int>(text->size()),
                             borrow ? SQLITE_STATIC : SQLITE_TRANSIENT);
    } else {
      std::string s = v.Integer() ? std::to_string(*v.Integer()) : codec::NumberText(*v.Number());
      // `s` ends with this block, before the statement is stepped, so SQLite has to copy it even
      // when `borrow` is set.
      rc = sqlite3_bind_text(st, pos, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
  } else if (kind == Bind::Int) {
    int64_t i = 0;
    // An integer is bound exactly; text and floating-point numbers pass through ParseInt, so only
    // whole values get in.
    if (v.Integer())
      rc = sqlite3_bind_int64(st, pos, *v.Integer());
    else if (text && ParseInt(*text, i))
      rc = sqlite3_bind_int64(st, pos, i);
    else if (v.Number() && ParseInt(codec::NumberText(*v.Number()), i))
      rc = sqlite3_bind_int64(st, pos, i);
    else
      parse_error = true;
  } else {
    double d = 0;
    if (v.Number())
      rc = sqlite3_bind_double(st, pos, *v.Number());
    else if (v.Integer())
      rc = sqlite3_bind_double(st, pos, static_cast<double>(*v.Integer()));
    else if (text && ParseReal(*text, d))
      rc = sqlite3_bind_double(st, pos, d);
    else
      parse_error = true;
  }
  // `rc` is still SQLITE_OK here, so a parse error does not stop the caller. SQLite reads a
  // parameter left unbound as NULL.
  if (parse_error) plat::log::Error("マスタエラー: " + table + "のパースでエラーが出ています");
  return rc == SQLITE_OK;
}

// A step succeeds with or without a result row; any other code, such as SQLITE_BUSY or
// SQLITE_CONSTRAINT, is a failure.
bool StepDone(int rc) {
  return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

// Goes by the type stored in this cell, not by the column's declaration, since SQLite may hold
// different types in one column.
DataValue CellOf(sqlite3_stmt* st, int i) {
  switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
      return DataValue(static_cast<int64_t>(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT:
      return DataValue(sqlite3_column_double(st, i));
    case SQLITE_TEXT: {
      // The text is fetched before its length because sqlite3_column_text may convert the value
      // and so change the byte count. Passing the length keeps embedded zero bytes.
      auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
      return DataValue(std::string(p ? p : "", sqlite3_column_bytes(st, i)));
    }
    case SQLITE_BLOB: {
      // SQLite gives a null pointer for a blob of length zero; with n = 0 the range is empty and
      // so is the vector.
      auto* p = static_cast<const uint8_t*>(sqlite3_column_blob(st, i));
      int n = sqlite3_column_bytes(st, i);
      return DataValue(std::vector<uint8_t>(p, p + n));
    }
    default:
      return DataValue();
  }
}

DataTable ReadAll(sqlite3_stmt* st) {
  DataTable t;
  // Names are read before the first step, so a query without matching rows still yields a table
  // with its columns.
  int n = sqlite3_column_count(st);
  for (int i = 0; i < n; ++i) {
    const char* name = sqlite3_column_name(st, i);
    t.Columns.emplace_back(name ? name : "");
  }
  while (sqlite3_step(st) == SQLITE_ROW) {
    std::vector<DataValue> row;
    row.reserve(n);
    for (int i = 0; i < n; ++i) row.push_back(CellOf(st, i));
    (void)t.AddRow(std::move(row));
  }
  return t;
}

// Every name a plain identifier, every declaration of our grammar, the lists of equal length.
bool ValidColumns(const std::string& table, const std::vector<std::string>& attrs,
                  const std::vector<std::string>& names, std::vector<Bind>* binds) {
  if (attrs.size() != names.size()) {
    plat::log::Error("database: " + table + ": column names and declarations differ in number");
    return false;
  }
  for (size_t i = 0; i < names.size(); ++i) {
    if (!IsPlainIdentifier(names[i])) {
      plat::log::Error("database: " + table + ": refused column name \"" + names[i] + "\"");
      return false;
    }
    auto d = ParseDeclaration(attrs[i]);
    if (!d) {
      plat::log::Error("database: " + table + ": refused declaration \"" + attrs[i] +
                       "\" of column " + names[i]);
      return false;
    }
    // Appended in column order, so binds[i] belongs to names[i].
    if (binds) binds->push_back(BindingOf(*d));
  }
  return true;
}

std::string JoinColumns(const std::vector<std::string>& names) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i) out += ", ";
    out += names[i];
  }
  return out;
}

}  // namespace

std::string AbstractDAO::Define::DB_HASH_KEY() {
  return SecureStoreUtility::GetDBHashKey();
}

std::string AbstractDAO::DatabasePath() {
  // Without a device the database lies in the working directory.
  auto* dev = plat::os::Current();
  std::string dir = dev ? dev->DataDir() : std::string(".");
  return (std::filesystem::path(dir) / Define::DB_NAME).string();
}

bool AbstractDAO::HasDataBaseFile() {
  // The error_code overload does not throw; a path that cannot be examined counts as no file.
  std::error_code ec;
  return std::filesystem::exists(DatabasePath(), ec);
}

// Opening or closing this one table neither checks the consistency token nor schedules its
// renewal.
bool AbstractDAO::IsHashTable() const {
  return TableName == PlayerHashEntity::TableName;
}

// The table name is joined into SQL text as it is, so each public method that builds a query tests
// it first, directly or through WritableTable.
bool AbstractDAO::ReadableTable() {
  if (IsPlainIdentifier(TableName)) return true;
  plat::log::Error("database: refused table name \"" + TableName + "\"");
  return false;
}

bool AbstractDAO::WritableTable() {
  if (!ReadableTable()) return false;
  // rfind with position 0 matches only at the start, so it is a prefix test: a master DAO is
  // refused "player_x" but not "my_player_x".
  if (kind_ == TableKind::Master &&
      (TableName.rfind("player_", 0) == 0 || TableName.rfind("sqlite_", 0) == 0)) {
    plat::log::Error("database: master data may not write the table " + TableName);
    return false;
  }
  return true;
}

// On SQLITE_OK the connection is acquired and DatabasePtr set, to be undone by SQLiteClose. On any
// other result DatabasePtr is null and the caller has nothing to close.
int AbstractDAO::SQLiteOpen(bool IsHashCheck) {
  DatabasePtr = nullptr;
  int rc = context_->connection->Acquire();
  if (rc != SQLITE_OK) return rc;
  DatabasePtr = context_->connection->Handle();
  // The token is skipped for the hash table itself and during an open save, whose writes do not
  // come through here with a check.
  if (IsHashCheck && !IsHashTable() && context_->token && !context_->save) {
    // The write that finds a mismatch goes on; none after it reaches the database.
    if (context_->token->Failed()) {
      plat::log::Error("database: " + TableName + ": refused after a failed consistency check");
      context_->connection->Release();
      DatabasePtr = nullptr;
      return SQLITE_AUTH;
    }
    context_->token->Check();
  }
  return SQLITE_OK;
}

void AbstractDAO::SQLiteClose(bool IsHashCheck) {
  // Releasing would roll back the open save; it renews the token itself.
  const bool in_save = context_->save != nullptr;
  // Releases only while DatabasePtr is set, so a further close after Prepare or IsExistTable has
  // already closed does not release twice.
  if (DatabasePtr && !in_save) context_->connection->Release();
  DatabasePtr = nullptr;
  if (IsHashCheck && !IsHashTable() && context_->token && !in_save) {
    context_->token->ScheduleRenewal();
  }
}

// Runs `statements` on an open DatabasePtr and returns 0 only on success. Within a save they join
// the save's transaction; otherwise they get one of their own, with the token checked before and
// its renewal scheduled after the commit. The callback must return 0 for success and must not open
// or close the connection itself.
int AbstractDAO::CheckedWrite(const std::function<int()>& statements) {
  if (auto* save = context_->save) {
    // A failed statement may have ended the transaction; nothing may then commit on its own.
    if (save->Failed()) return 1;
    // The handle is only borrowed from the save's connection, so it is set and cleared here
    // without Acquire or Release.
    DatabasePtr = context_->connection->Handle();
    const int rc = statements();
    DatabasePtr = nullptr;
    save->Wrote(rc == 0);
    return rc;
  }
  if (SQLiteOpen(true) != SQLITE_OK) return 1;
  {
    // The inner block ends the transaction object's life before SQLiteClose gives the connection
    // back.
    sql::Transaction tx(*context_->connection);
    if (tx.Begin() != SQLITE_OK || statements() != 0 || tx.Commit() != SQLITE_OK) return 1;
  }
  SQLiteClose(true);
  return 0;
}

// A failure also closes the connection, so callers just return. Code that runs inside a
// transaction calls sql::Prepare instead, which leaves DatabasePtr alone.
int AbstractDAO::Prepare(std::string_view Query, sql::Statement& StmHandle) {
  int rc = sql::Prepare(DatabasePtr, Query, StmHandle);
  if (rc != SQLITE_OK) SQLiteClose(false);
  return rc;
}

// Needs an open DatabasePtr. After ERROR the connection is already closed; after the other two
// states it is still open and the caller must close it.
AbstractDAO::ExistTableState AbstractDAO::IsExistTable() {
  sql::Statement st;
  if (Prepare("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?1;", st) !=
      SQLITE_OK) {
    return ExistTableState::ERROR;
  }
  if (sqlite3_bind_text(st.get(), 1, TableName.data(), static_cast<int>(TableName.size()),
                        SQLITE_TRANSIENT) != SQLITE_OK ||
      sqlite3_step(st.get()) != SQLITE_ROW) {
    st.Finalize();
    SQLiteClose(false);
    return ExistTableState::ERROR;
  }
  return sqlite3_column_int64(st.get(), 0) > 0 ? ExistTableState::EXIST_TABLE
                                               : ExistTableState::NOT_EXIST_TABLE;
}

// Reads names[0] unconditionally, so the lists must not be empty. Names {id, name} with {INTEGER,
// TEXT} give "CREATE TABLE t (id INTEGER, name TEXT);" for a table t.
int AbstractDAO::CreateStatement(const std::vector<std::string>& attrs,
                                 const std::vector<std::string>& names) {
  std::string q = "CREATE TABLE " + TableName + " (" + names[0] + " " + attrs[0];
  for (size_t i = 1; i < names.size(); ++i) q += ", " + names[i] + " " + attrs[i];
  q += ");";
  sql::Statement st;
  if (sql::Prepare(DatabasePtr, q, st) != SQLITE_OK) return 1;
  return StepDone(sqlite3_step(st.get())) ? 0 : 1;
}

// Can be called again for a table that exists: it then only adds the columns the table does not
// have yet. The token is left out of it.
int AbstractDAO::CreateTable(const std::vector<std::string>& ColumnAttributeList,
                             const std::vector<std::string>& ColumnNameList) {
  if (!WritableTable() || !ValidColumns(TableName, ColumnAttributeList, ColumnNameList, nullptr)) {
    return 1;
  }
  if (SQLiteOpen(false) != SQLITE_OK) return 1;
  switch (IsExistTable()) {
    case ExistTableState::EXIST_TABLE: {
      int rc = AddMissingColumns(ColumnAttributeList, ColumnNameList);
      SQLiteClose(false);
      return rc;
    }
    // No SQLiteClose here, because IsExistTable has closed on its error path.
    case ExistTableState::ERROR:
      return 1;
    case ExistTableState::NOT_EXIST_TABLE:
      break;
  }
  // Without columns there is no valid CREATE TABLE; this counts as success and creates nothing.
  if (ColumnNameList.empty()) {
    SQLiteClose(false);
    return 0;
  }
  int rc = CreateStatement(ColumnAttributeList, ColumnNameList);
  SQLiteClose(false);
  return rc;
}

// Adds the columns rather than only reporting them, and returns 0 when that worked. It neither
// opens nor closes, so DatabasePtr must already be set.
int AbstractDAO::IsLackingForColumns(const std::vector<std::string>& ColumnAttributeList,
                                     const std::vector<std::string>& ColumnNameList) {
  if (!WritableTable() || !ValidColumns(TableName, ColumnAttributeList, ColumnNameList, nullptr)) {
    return 1;
  }
  return AddMissingColumns(ColumnAttributeList, ColumnNameList);
}

// Compares by number, not by name: with 3 columns in the table and 5 in the list, names[3] and
// names[4] are added. New columns must therefore go at the end of the list; one put in the middle
// would shift the rest.
int AbstractDAO::AddMissingColumns(const std::vector<std::string>& attrs,
                                   const std::vector<std::string>& names) {
  size_t existing = 0;
  {
    sql::Statement st;
    // LIMIT 0 reads no row; the prepared statement alone tells the column count.
    if (sql::Prepare(DatabasePtr, "SELECT * FROM " + TableName + " LIMIT 0;", st) == SQLITE_OK) {
      existing = static_cast<size_t>(sqlite3_column_count(st.get()));
    }
  }
  for (size_t i = existing; i < names.size(); ++i) {
    // SQLite refuses to add a NOT NULL column whose default is missing or null, hence the added
    // default.
    std::string decl = attrs[i];
    // SQLite applies the last default to the rows already there.
    if (decl.find("NOT NULL") != std::string::npos) decl += " DEFAULT 0";
    std::string q = "ALTER TABLE " + TableName + " ADD COLUMN " + names[i] + " " + decl + ";";
    if (sql::Exec(DatabasePtr, q.c_str()) != SQLITE_OK) return 1;
  }
  return 0;
}

namespace {

// One prepared INSERT stepped per row; `cell(r, c)` gives each value (bound without a copy when
// `borrow`, so it must then return a reference that outlives the step).
template <typename Cell>
int InsertEach(sqlite3* db, const std::string& table, const std::vector<std::string>& attrs,
               const std::vector<std::string>& names, size_t rows, const Cell& cell, bool borrow) {
  std::vector<Bind> binds;
  // The callers have validated the lists already; this call is for `binds`, which must have one
  // entry per column for the loop below.
  ValidColumns(table, attrs, names, &binds);
  // A row whose key exists is replaced whole, not merged. Two columns id and name give "(id, name)
  // VALUES (?1, ?2)"; SQLite numbers parameters from 1, hence the c + 1 below.
  std::string q = "INSERT OR REPLACE INTO " + table + " (" + JoinColumns(names) + ") VALUES (";
  for (size_t i = 0; i < names.size(); ++i) q += (i ? ", ?" : "?") + std::to_string(i + 1);
  q += ");";
  sql::Statement st;
  if (sql::Prepare(db, q, st) != SQLITE_OK) return 1;
  for (size_t r = 0; r < rows; ++r) {
    for (size_t c = 0; c < names.size(); ++c) {
      if (!BindValue(st.get(), static_cast<int>(c + 1), binds[c], cell(r, c), table, borrow)) {
        return 1;
      }
    }
    int rc = sqlite3_step(st.get());
    if (!StepDone(rc)) {
      plat::log::Error("database: " + table + ": " + sqlite3_errmsg(db));
      return 1;
    }
    // SQLite takes new bindings only after a reset, and a reset keeps the old ones. Without
    // clearing them, a value that fails to parse would silently take over the one from the row
    // before.
    if (sqlite3_reset(st.get()) != SQLITE_OK || sqlite3_clear_bindings(st.get()) != SQLITE_OK) {
      return 1;
    }
  }
  return 0;
}

}  // namespace

int AbstractDAO::InsertRows(const std::vector<std::string>& attrs,
                            const std::vector<std::string>& names, size_t rows,
                            const CellSource& cell) {
  // The cells may be temporaries that die before the step, so texts are copied.
  return InsertEach(DatabasePtr, TableName, attrs, names, rows, cell, false);
}

int AbstractDAO::InsertFields(const std::vector<std::string>& attrs,
                              const std::vector<std::string>& names, const FieldDataList& fields) {
  const size_t rows = fields.empty() ? 0 : fields.front().size();
  // The data is held by column, hence fields[c][r]. The explicit reference return type matters:
  // without it the lambda would return a copy, and the borrowed text would dangle by the time of
  // the step.
  return InsertEach(
      DatabasePtr, TableName, attrs, names, rows,
      [&fields](size_t r, size_t c) -> const FieldText& { return fields[c][r]; }, true);
}

static bool ValidRowData(const std::string& table, const std::vector<std::string>& names,
                         const FieldDataList& data) {
  // An empty list is valid and means no rows; otherwise there must be one list per column, all as
  // long as the first, since the row count is taken from that one.
  if (!data.empty() && data.size() != names.size()) {
    plat::log::Error("database: " + table + ": row data does not have one list per column");
    return false;
  }
  for (const auto& col : data) {
    if (col.size() != data[0].size()) {
      plat::log::Error("database: " + table + ": columns of the row data differ in length");
      return false;
    }
  }
  return true;
}

int AbstractDAO::InsertData(const std::vector<std::string>& ColumnAttributeList,
                            const std::vector<std::string>& ColumnNameList,
                            const FieldDataList& FieldDataList, bool /*ShouldClean*/) {
  if (!ValidRowData(TableName, ColumnNameList, FieldDataList)) return 1;
  size_t rows = FieldDataList.empty() ? 0 : FieldDataList[0].size();
  // Keeps the table: rows with a known key are replaced, new ones added and the others left as
  // they are.
  return WriteRows(
      ColumnAttributeList, ColumnNameList, rows,
      [&](size_t r, size_t c) { return FieldDataList[c][r]; }, false);
}

int AbstractDAO::ReplaceAllData(const std::vector<std::string>& ColumnAttributeList,
                                const std::vector<std::string>& ColumnNameList,
                                const FieldDataList& FieldDataList) {
  if (!ValidRowData(TableName, ColumnNameList, FieldDataList)) return 1;
  size_t rows = FieldDataList.empty() ? 0 : FieldDataList[0].size();
  // Drops and creates the table before inserting, so empty data leaves an empty table with the
  // given columns.
  return WriteRows(
      ColumnAttributeList, ColumnNameList, rows,
      [&](size_t r, size_t c) { return FieldDataList[c][r]; }, true);
}

// Meant to run in the caller's transaction: SQLite can roll back DROP and CREATE, so a later
// failure need not cost the old table.
int AbstractDAO::RecreateTable(const std::vector<std::string>& attrs,
                               const std::vector<std::string>& names) {
  std::string drop = "DROP TABLE IF EXISTS " + TableName + ";";
  if (sql::Exec(DatabasePtr, drop.c_str()) != SQLITE_OK) return 1;
  return CreateStatement(attrs, names);
}

int AbstractDAO::FillTable(const std::vector<std::string>& attrs,
                           const std::vector<std::string>& names, size_t rows,
                           const CellSource& cell, bool recreate) {
  if (recreate && RecreateTable(attrs, names) != 0) return 1;
  return InsertRows(attrs, names, rows, cell);
}

int AbstractDAO::WriteRows(const std::vector<std::string>& attrs,
                           const std::vector<std::string>& names, size_t rows,
                           const CellSource& cell, bool recreate) {
  // Everything is refused before CheckedWrite, so bad input touches neither the connection nor an
  // open save.
  if (!WritableTable() || !ValidColumns(TableName, attrs, names, nullptr) || names.empty()) {
    return 1;
  }
  return CheckedWrite([&] { return FillTable(attrs, names, rows, cell, recreate); });
}

int AbstractDAO::ReplaceTables(const std::vector<TableContents>& tables) {
  if (tables.empty()) return 0;
  // TableName names each table in turn; the owner's choice is kept.
  struct Keep {
    // Holds a reference to TableName beside a copy of its old value, so the destructor restores it
    // on every return path.
    std::string& name;
    std::string before;
    ~Keep() { name = before; }
  } keep{TableName, TableName};
  // All tables are checked before the first one is dropped; a bad entry at the end leaves the
  // database untouched.
  for (const auto& t : tables) {
    TableName = t.name;
    if (!WritableTable() || !ValidColumns(TableName, t.attributes, t.columns, nullptr) ||
        t.columns.empty() || !ValidRowData(TableName, t.columns, t.fields)) {
      return 1;
    }
  }
  // The loop left the last table's name here, and SQLiteOpen consults TableName for the hash-table
  // exception and its log.
  TableName = tables.front().name;
  if (SQLiteOpen(true) != SQLITE_OK) return 1;
  {
    sql::Transaction tx(*context_->connection);
    if (tx.Begin() != SQLITE_OK) return 1;
    for (const auto& t : tables) {
      TableName = t.name;
      if (RecreateTable(t.attributes, t.columns) != 0 ||
          InsertFields(t.attributes, t.columns, t.fields) != 0) {
        return 1;
      }
    }
    if (tx.Commit() != SQLITE_OK) return 1;
  }
  SQLiteClose(true);
  return 0;
}

int AbstractDAO::InsertDataBySentence(const std::string& AttributesText,
                                      const std::string& ValuesText) {
  // Splits at commas and trims spaces, so "id, level" gives "id" and "level". An empty text gives
  // one empty part, which the check below refuses.
  auto split = [](const std::string& s) {
    std::vector<std::string> out;
    size_t b = 0;
    while (true) {
      size_t e = s.find(',', b);
      std::string part = s.substr(b, e == std::string::npos ? std::string::npos : e - b);
      while (!part.empty() && part.front() == ' ') part.erase(part.begin());
      while (!part.empty() && part.back() == ' ') part.pop_back();
      out.push_back(part);
      if (e == std::string::npos) break;
      b = e + 1;
    }
    return out;
  };
  auto names = split(AttributesText);
  auto values = split(ValuesText);
  if (!WritableTable() || names.size() != values.size()) return 1;
  for (size_t i = 0; i < names.size(); ++i) {
    // These values go into the SQL text unbound, so only digits are let through; signs, fractions
    // and quotes are refused.
    if (!IsPlainIdentifier(names[i]) || values[i].empty() ||
        values[i].find_first_not_of("0123456789") != std::string::npos) {
      plat::log::Error("database: " + TableName + ": refused seed row");
      return 1;
    }
  }
  if (SQLiteOpen(false) != SQLITE_OK) return 1;
  // OR IGNORE keeps a row that already has this key, so seeding again does not overwrite it.
  std::string q = "INSERT OR IGNORE INTO " + TableName + " (" + JoinColumns(names) + ") VALUES (" +
                  JoinColumns(values) + ");";
  {
    sql::Transaction tx(*context_->connection);
    sql::Statement st;
    if (tx.Begin() != SQLITE_OK || sql::Prepare(DatabasePtr, q, st) != SQLITE_OK ||
        !StepDone(sqlite3_step(st.get()))) {
      return 1;
    }
    // Finalized by hand so that no statement is still in use when COMMIT runs.
    st.Finalize();
    if (tx.Commit() != SQLITE_OK) return 1;
  }
  SQLiteClose(false);
  return 0;
}

int AbstractDAO::UpdateBySentence(const std::vector<std::string>& ColumnAttributeList,
                                  const std::vector<std::string>& ColumnNameList,
                                  const std::vector<FieldText>& Values, int64_t id) {
  std::vector<Bind> binds;
  if (!WritableTable() || !ValidColumns(TableName, ColumnAttributeList, ColumnNameList, &binds) ||
      Values.size() != ColumnNameList.size() || ColumnNameList.empty()) {
    return 1;
  }
  // Columns level and exp give "UPDATE t SET level = ?1, exp = ?2 WHERE id = ?3;", so the id is
  // bound one past the last value.
  std::string q = "UPDATE " + TableName + " SET ";
  for (size_t i = 0; i < ColumnNameList.size(); ++i) {
    q += (i ? ", " : "") + ColumnNameList[i] + " = ?" + std::to_string(i + 1);
  }
  q += " WHERE id = ?" + std::to_string(ColumnNameList.size() + 1) + ";";
  return CheckedWrite([&] {
    sql::Statement st;
    if (sql::Prepare(DatabasePtr, q, st) != SQLITE_OK) return 1;
    for (size_t i = 0; i < Values.size(); ++i) {
      if (!BindValue(st.get(), static_cast<int>(i + 1), binds[i], Values[i], TableName)) return 1;
    }
    if (sqlite3_bind_int64(st.get(), static_cast<int>(Values.size() + 1), id) != SQLITE_OK ||
        !StepDone(sqlite3_step(st.get()))) {
      plat::log::Error("database: " + TableName + ": " + sqlite3_errmsg(DatabasePtr));
      return 1;
    }
    // An update that found no row wrote nothing; that is not a success.
    if (sqlite3_changes(DatabasePtr) == 0) {
      plat::log::Error("database: " + TableName + " has no row " + std::to_string(id));
      return 1;
    }
    return 0;
  });
}

// Gives -1 on failure, which keeps it apart from 0 for an empty table. count(id) leaves out rows
// whose id is NULL.
int64_t AbstractDAO::CountAllData() {
  if (!ReadableTable()) return -1;
  if (SQLiteOpen(false) != SQLITE_OK) return -1;
  sql::Statement st;
  if (Prepare("SELECT count(id) FROM " + TableName + ";", st) != SQLITE_OK) return -1;
  int64_t n = -1;
  if (sqlite3_step(st.get()) == SQLITE_ROW) n = sqlite3_column_int64(st.get(), 0);
  Finalize(st, false);
  return n;
}

int AbstractDAO::TransactionStart() {
  return sql::Exec(DatabasePtr, "BEGIN;");
}

// Success leaves the connection open for the caller to close; a failed commit is rolled back and
// closed here, and the commit's error is returned.
int AbstractDAO::TransactionCommit(sql::Statement& StmHandle) {
  StmHandle.Finalize();
  int rc = sql::Exec(DatabasePtr, "COMMIT;");
  if (rc != SQLITE_OK) TransactionRollBack(StmHandle);
  return rc;
}

int AbstractDAO::TransactionRollBack(sql::Statement& StmHandle) {
  StmHandle.Finalize();
  int rc = SQLITE_OK;
  // SQLite may have ended the transaction by itself after an error; autocommit is then on again
  // and a ROLLBACK would only fail.
  if (DatabasePtr && !sqlite3_get_autocommit(DatabasePtr)) {
    rc = sql::Exec(DatabasePtr, "ROLLBACK;");
  }
  SQLiteClose(false);
  return rc;
}

// The statement goes first, as it must not outlive the caller's hold on the connection.
void AbstractDAO::Finalize(sql::Statement& StmHandle, bool IsHashCheck) {
  StmHandle.Finalize();
  SQLiteClose(IsHashCheck);
}

DataTable BaseDAO::GetAllData() {
  if (!ReadableTable() || SQLiteOpen(false) != SQLITE_OK) return {};
  sql::Statement st;
  if (Prepare("SELECT * FROM " + TableName + ";", st) != SQLITE_OK) return {};
  DataTable t = ReadAll(st.get());
  Finalize(st, false);
  return t;
}

// An id that is not there gives the columns without rows, while a failed open or prepare gives a
// table without columns.
DataTable BaseDAO::GetDataById(int64_t Id) {
  if (!ReadableTable() || SQLiteOpen(false) != SQLITE_OK) return {};
  sql::Statement st;
  if (Prepare("SELECT * FROM " + TableName + " WHERE id = ?1;", st) != SQLITE_OK) return {};
  DataTable t;
  if (sqlite3_bind_int64(st.get(), 1, Id) == SQLITE_OK) t = ReadAll(st.get());
  Finalize(st, false);
  return t;
}

// True only if a table was really dropped; a table that does not exist gives false. Only that case
// closes here, since IsExistTable closes on ERROR.
bool BaseDAO::DropTable() {
  if (!WritableTable() || SQLiteOpen(false) != SQLITE_OK) return false;
  switch (IsExistTable()) {
    case ExistTableState::ERROR:
      return false;
    case ExistTableState::NOT_EXIST_TABLE:
      SQLiteClose(false);
      return false;
    case ExistTableState::EXIST_TABLE:
      break;
  }
  sql::Statement st;
  if (Prepare("DROP TABLE " + TableName + ";", st) != SQLITE_OK) return false;
  bool ok = StepDone(sqlite3_step(st.get()));
  Finalize(st, false);
  return ok;
}

}  // namespace Lark
