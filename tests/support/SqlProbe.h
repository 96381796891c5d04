// Looking into the game database from tests, on the game's own open connection, and making
// chosen statements fail through an authorizer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace Lark::test {

int64_t QueryInt(sqlite3* db, const std::string& sql);
std::optional<std::string> QueryText(sqlite3* db, const std::string& sql);  // nullopt for NULL
// Column names and declared types of a table, in order.
std::vector<std::pair<std::string, std::string>> TableColumns(sqlite3* db,
                                                              const std::string& table);
bool Exec(sqlite3* db, const std::string& sql);

// While alive, statements doing `action` (SQLITE_INSERT, SQLITE_UPDATE, SQLITE_READ…) on `table`
// fail to prepare.
class DenyOn {
 public:
  DenyOn(sqlite3* db, int action, std::string table);
  ~DenyOn();

 private:
  static int Authorize(void* self, int action, const char* a, const char* b, const char*,
                       const char*);
  sqlite3* db_;
  int action_;
  std::string table_;
};

}  // namespace Lark::test
