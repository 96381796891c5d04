#include "data/SqlConnection.h"

#include <fcntl.h>
#include <sqlcipher/sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/os/AtomicFile.h"

namespace Lark::sql {
namespace {
// Long enough for another connection's commit of a large master; a main-thread write that meets
// the master writer waits for it, as it waited while the main thread wrote the master itself.
constexpr int kBusyTimeoutMs = 30000;
}  // namespace

Connection::Connection(std::string path, KeySource key)
    : path_(std::move(path)), key_source_(std::move(key)) {}

Connection::~Connection() {
  Close();
}

bool Connection::FileChanged() const {
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0) return true;
  return static_cast<uint64_t>(st.st_dev) != dev_ || static_cast<uint64_t>(st.st_ino) != ino_;
}

OpenedDatabase& OpenedDatabase::operator=(OpenedDatabase&& o) noexcept {
  if (this != &o) {
    if (db) sqlite3_close(db);
    db = o.db;
    o.db = nullptr;
    dev = o.dev;
    ino = o.ino;
    rc = o.rc;
    error = std::move(o.error);
  }
  return *this;
}

OpenedDatabase::~OpenedDatabase() {
  if (db) sqlite3_close(db);
}

OpenedDatabase OpenKeyed(const std::string& path, std::string key, bool derive_now) {
  OpenedDatabase out;
  auto fail = [&](sqlite3* db, int rc, std::string why) {
    std::fill(key.begin(), key.end(), '\0');
    sqlite3_close(db);
    out.rc = rc;
    out.error = std::move(why);
    return std::move(out);
  };
  // The player's data is for the game alone: the file (and the journal, which takes its mode) is
  // made 0600 before SQLite would create it 0644.
  if (int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600); fd >= 0) ::close(fd);
  plat::os::KeepPrivate(path);
  struct stat st {};
  const bool empty = ::stat(path.c_str(), &st) == 0 && st.st_size == 0;
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    return fail(
        db, rc,
        "database: cannot open " + path + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
  }
  // Another connection (the master writer on a worker) may hold the file for a while.
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  rc = sqlite3_key(db, key.data(), static_cast<int>(key.size()));
  std::fill(key.begin(), key.end(), '\0');
  if (rc != SQLITE_OK) return fail(db, rc, "database: cannot set the key of " + path);
  // The key is only tried at the first read; a wrong key or a foreign file fails here, before
  // anything could be written to it.
  rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    return fail(db, rc,
                "database: " + path + " does not open with the game's key or is not a database (" +
                    sqlite3_errstr(rc) + "); it is left as it is");
  }
  // Keeping the journal file between transactions spares creating, deleting and syncing its
  // directory entry at every commit; the commit itself is as durable as before.
  sqlite3_exec(db, "PRAGMA journal_mode = PERSIST;", nullptr, nullptr, nullptr);
  if (derive_now && empty) sqlite3_exec(db, "PRAGMA user_version = 0;", nullptr, nullptr, nullptr);
  if (::stat(path.c_str(), &st) == 0) {
    out.dev = static_cast<uint64_t>(st.st_dev);
    out.ino = static_cast<uint64_t>(st.st_ino);
  }
  out.db = db;
  return out;
}

int Connection::Acquire() {
  if (db_ && !FileChanged()) return SQLITE_OK;
  Close();
  std::string key = Key();
  if (key.empty()) {
    // An unkeyed file would be unreadable for every later, keyed start.
    plat::log::Error("database: no database key (is Data.bytes in place?); not opening " + path_);
    return SQLITE_CANTOPEN;
  }
  OpenedDatabase opened = OpenKeyed(path_, std::move(key));
  if (!opened.db) {
    plat::log::Error(opened.error);
    return opened.rc;
  }
  Adopt(std::move(opened), generation_);
  return SQLITE_OK;
}

bool Connection::Adopt(OpenedDatabase opened, uint64_t generation) {
  if (!opened.db || db_ || generation != generation_) return false;
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0 || static_cast<uint64_t>(st.st_dev) != opened.dev ||
      static_cast<uint64_t>(st.st_ino) != opened.ino) {
    return false;
  }
  db_ = opened.db;
  opened.db = nullptr;
  dev_ = opened.dev;
  ino_ = opened.ino;
  ++opens_;
  ++generation_;
  return true;
}

void Connection::Release() {
  if (db_ && !sqlite3_get_autocommit(db_)) {
    plat::log::Warn("database: an operation left a transaction open; rolling it back");
    sqlite3_exec(db_, "ROLLBACK;", nullptr, nullptr, nullptr);
  }
}

void Connection::Close() {
  // Also when nothing is open: an open under way elsewhere is not taken after a close.
  ++generation_;
  if (!db_) return;
  Release();
  sqlite3_close(db_);
  db_ = nullptr;
}

Transaction::~Transaction() {
  sqlite3* db = connection_.Handle();
  // What failed is still the connection's last error: a full disk gets its own message.
  if (open_ && db) NoteIfFull(db);
  if (open_ && db && !sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK;");
  connection_.Release();
}

int Transaction::Begin() {
  // The write lock at once: a transaction that read first could not wait for another
  // connection's write (SQLite refuses it at once, as waiting could deadlock).
  int rc = Exec(connection_.Handle(), "BEGIN IMMEDIATE;");
  open_ = rc == SQLITE_OK;
  return rc;
}

int Transaction::Commit() {
  int rc = Exec(connection_.Handle(), "COMMIT;");
  if (rc == SQLITE_OK) open_ = false;
  return rc;
}

Statement& Statement::operator=(Statement&& o) noexcept {
  if (this != &o) {
    Finalize();
    s_ = o.s_;
    o.s_ = nullptr;
  }
  return *this;
}

int Statement::Finalize() {
  if (!s_) return SQLITE_OK;
  int rc = sqlite3_finalize(s_);
  s_ = nullptr;
  return rc;
}

int Prepare(sqlite3* db, std::string_view sql, Statement& out) {
  out.Finalize();
  if (!db) return SQLITE_MISUSE;
  sqlite3_stmt* s = nullptr;
  int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &s, nullptr);
  if (rc != SQLITE_OK) {
    plat::log::Error(std::string("database: cannot prepare a statement: ") + sqlite3_errmsg(db));
    sqlite3_finalize(s);
    return rc;
  }
  out = Statement(s);
  return SQLITE_OK;
}

void NoteIfFull(sqlite3* db) {
  if (db && (sqlite3_extended_errcode(db) & 0xff) == SQLITE_FULL) plat::os::NoteStorageFull();
}

int Exec(sqlite3* db, const char* sql) {
  if (!db) return SQLITE_MISUSE;
  char* err = nullptr;
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
  if ((rc & 0xff) == SQLITE_FULL) plat::os::NoteStorageFull();
  if (rc != SQLITE_OK) {
    plat::log::Error(std::string("database: ") + sql + " failed: " + (err ? err : ""));
  }
  sqlite3_free(err);
  return rc;
}

}  // namespace Lark::sql
