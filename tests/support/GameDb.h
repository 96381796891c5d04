// A data directory's game database opened from outside the game, as the end-to-end tests look
// into what a played script left: the key comes from the directory's copied data file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct sqlite3;

namespace Lark::test {

class GameDb {
 public:
  explicit GameDb(const std::string& data_dir);
  ~GameDb();
  GameDb(const GameDb&) = delete;
  GameDb& operator=(const GameDb&) = delete;

  // Empty when the data file gave no key.
  const std::string& Key() const { return key_; }
  // The SQLite result of the open.
  int OpenResult() const { return open_rc_; }
  sqlite3* Handle() const { return db_; }

  int64_t Int(const std::string& sql) const;
  std::optional<std::string> Text(const std::string& sql) const;
  bool Run(const std::string& sql) const;

 private:
  std::string key_;
  int open_rc_ = 0;
  sqlite3* db_ = nullptr;
};

}  // namespace Lark::test
