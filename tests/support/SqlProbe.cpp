/*
 * Small helpers that run SQL on an open connection and fold errors into plain return values, plus
 * a guard that makes chosen statements fail. The queries read only the first column of the first
 * row. DenyOn works through the connection's authorizer, from its construction to its destruction.
 */
#include "support/SqlProbe.h"

#include <sqlcipher/sqlite3.h>

namespace Lark::test {

int64_t QueryInt(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* st = nullptr;
  // Returned when the statement fails or yields no row; a NULL column reads as 0 instead.
  int64_t v = -999;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW) {
    v = sqlite3_column_int64(st, 0);
  }
  sqlite3_finalize(st);
  return v;
}

std::optional<std::string> QueryText(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* st = nullptr;
  std::optional<std::string> v;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL) {
    // Copied here because SQLite's buffer is gone after the finalize.
    v = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
  }
  sqlite3_finalize(st);
  return v;
}

std::vector<std::pair<std::string, std::string>> TableColumns(sqlite3* db,
                                                              const std::string& table) {
  std::vector<std::pair<std::string, std::string>> out;
  sqlite3_stmt* st = nullptr;
  std::string sql = "PRAGMA table_info(" + table + ");";
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                       reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
    }
  }
  sqlite3_finalize(st);
  return out;
}

bool Exec(sqlite3* db, const std::string& sql) {
  return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

DenyOn::DenyOn(sqlite3* db, int action, std::string table)
    : db_(db), action_(action), table_(std::move(table)) {
  // A connection has one authorizer, so a second DenyOn on it replaces the first, and destroying
  // either clears it.
  sqlite3_set_authorizer(db_, &DenyOn::Authorize, this);
}

DenyOn::~DenyOn() {
  sqlite3_set_authorizer(db_, nullptr, nullptr);
}

int DenyOn::Authorize(void* self, int action, const char* a, const char*, const char*,
                      const char*) {
  auto* d = static_cast<DenyOn*>(self);
  // `a` is the table name for inserts, updates, deletes and reads; it is null for some other
  // actions, which are let through.
  return action == d->action_ && a && d->table_ == a ? SQLITE_DENY : SQLITE_OK;
}

}  // namespace Lark::test
