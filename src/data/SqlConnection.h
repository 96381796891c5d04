// The one keyed SQLCipher connection to the game database, kept open across operations.
//
// Deriving the page key costs tens of milliseconds at the first read, so the connection is opened
// once and reused; it is reopened when the file was replaced (another inode, or missing) and can
// be closed by whoever copies the file (the data transfer) or when the application quits.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace Lark::sql {

// A keyed handle opened away from the connection (on a worker), for Connection::Adopt; closed
// when it goes unadopted.
struct OpenedDatabase {
  OpenedDatabase() = default;
  OpenedDatabase(OpenedDatabase&& o) noexcept { *this = std::move(o); }
  OpenedDatabase& operator=(OpenedDatabase&& o) noexcept;
  ~OpenedDatabase();
  sqlite3* db = nullptr;
  uint64_t dev = 0, ino = 0;
  int rc = 0;         // the SQLite result when db is null
  std::string error;  // why, for the log (never the key)
};

// The open itself, creating the file 0600 when missing: the key set and proven by a first read,
// the journal kept. With `derive_now`, a new empty file gets its first page at once, so its page
// key is derived here and not at the first table. Logs nothing, so it may run on a worker.
OpenedDatabase OpenKeyed(const std::string& path, std::string key, bool derive_now = false);

class Connection {
 public:
  // The key is asked for at the first open, once the packaged data file is in place.
  using KeySource = std::function<std::string()>;
  Connection(std::string path, KeySource key);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Opens the file when needed (creating it when missing); returns an SQLite result code. A file
  // that does not open with the key is reported in the log and left untouched.
  int Acquire();
  // The key the connection opens with (empty when it is not to be had).
  std::string Key() const { return key_source_ ? key_source_() : std::string(); }
  // Takes a handle opened for this file by OpenKeyed, unless the connection was opened or
  // closed since `generation` or the file was replaced meanwhile; false (and the handle closed)
  // then.
  bool Adopt(OpenedDatabase opened, uint64_t generation);
  // Changes at every open and close.
  uint64_t Generation() const { return generation_; }
  // Ends an operation: a transaction it left open is rolled back, as closing would.
  void Release();
  void Close();

  sqlite3* Handle() const { return db_; }
  const std::string& Path() const { return path_; }
  bool IsOpen() const { return db_ != nullptr; }
  int64_t OpenCount() const { return opens_; }

 private:
  bool FileChanged() const;

  std::string path_;
  KeySource key_source_;
  sqlite3* db_ = nullptr;
  uint64_t dev_ = 0, ino_ = 0;
  int64_t opens_ = 0;
  uint64_t generation_ = 0;
};

// A transaction on the connection's open handle: Begin, then Commit; whatever is not committed
// when the guard goes (an early return on an error) is rolled back, and the connection released.
// Declare statements after the guard, so they are finalized before the rollback.
class Transaction {
 public:
  explicit Transaction(Connection& connection) : connection_(connection) {}
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  int Begin();
  // A failed commit leaves the rollback to the destructor.
  int Commit();

 private:
  Connection& connection_;
  bool open_ = false;
};

// A prepared statement, finalized when it goes.
class Statement {
 public:
  Statement() = default;
  explicit Statement(sqlite3_stmt* s) : s_(s) {}
  Statement(Statement&& o) noexcept : s_(o.s_) { o.s_ = nullptr; }
  Statement& operator=(Statement&& o) noexcept;
  ~Statement() { Finalize(); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  sqlite3_stmt* get() const { return s_; }
  explicit operator bool() const { return s_ != nullptr; }
  int Finalize();

 private:
  sqlite3_stmt* s_ = nullptr;
};

// Prepares one statement on `db`; logs the reason on failure (never the key).
int Prepare(sqlite3* db, std::string_view sql, Statement& out);
int Exec(sqlite3* db, const char* sql);
// Remembers a full disk (plat::os::NoteStorageFull) when that was the connection's last error.
void NoteIfFull(sqlite3* db);

}  // namespace Lark::sql
