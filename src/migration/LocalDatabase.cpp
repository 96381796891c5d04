/*
 * Copies the live database out for uploads and swaps a downloaded one in. An import runs through
 * Verify, then Install, then FinishImport once the caller has written the player's entries.
 * Between runs the only state is the pending-import entry in the key-value store and which of the
 * live, backup and download files exist. RecoverPendingImport reads both at start-up to tell how
 * far a swap got.
 */
#include "migration/LocalDatabase.h"

#include <fcntl.h>
#include <sqlcipher/sqlite3.h>
#include <unistd.h>

#include <filesystem>

#include "common/SingletonRegistry.h"
#include "data/AbstractDAO.h"
#include "data/KTDataManager.h"
#include "data/SecureStoreUtility.h"
#include "data/SqlConnection.h"
#include "platform/core/Log.h"
#include "platform/os/AtomicFile.h"
#include "platform/res/ResourceSource.h"

namespace Lark {

namespace fs = std::filesystem;
using Define = AbstractDAO::Define;

namespace {

struct HookSlot {
  LocalDatabase::StepHook hook;
};

// Does nothing until a hook is set. The name tells which step has just ended.
void Step(const char* step) {
  auto& h = SingletonRegistry::Get().Slot<HookSlot>().hook;
  if (h) h(step);
}

// Forces a file's data, or a directory's entries, to storage; after a rename the directory is what
// makes the new name last through a power cut. A path that cannot be opened counts as not synced.
bool SyncPath(const std::string& path, bool directory) {
  int fd = ::open(path.c_str(), directory ? O_RDONLY | O_DIRECTORY : O_RDONLY);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// SQLite finds these files by the database's name, so ones left by an old database would be taken
// for those of a new file under that name.
void RemoveSidecars(const std::string& db) {
  std::error_code ec;
  for (const char* s : {"-journal", "-wal", "-shm"}) fs::remove(db + s, ec);
}

// A keyed connection of its own to a file that is not the live database.
struct Side {
  explicit Side(const std::string& path)
      : conn(path, [] { return SecureStoreUtility::GetDBKey(); }), path_(path) {}
  ~Side() {
    conn.Close();
    RemoveSidecars(path_);
  }
  sql::Connection conn;
  std::string path_;
};

// Reads the first column of the first row. No value means the query failed or gave no row; an SQL
// NULL becomes an empty string.
std::optional<std::string> ReadText(sqlite3* db, const char* query) {
  sql::Statement s;
  if (sql::Prepare(db, query, s) != SQLITE_OK) return std::nullopt;
  if (sqlite3_step(s.get()) != SQLITE_ROW) return std::nullopt;
  const unsigned char* t = sqlite3_column_text(s.get(), 0);
  return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
}

// Without a WHERE every row is emptied, and a table with no rows succeeds too. A missing table is
// an error, so Verify refuses such a download.
plat::Result<void> ClearRecordIn(sql::Connection& c) {
  if (sql::Exec(c.Handle(),
                "UPDATE player_data_migration SET migration_id = '', is_finished = 0;") !=
      SQLITE_OK)
    return plat::Fail("the migration record cannot be cleared");
  return {};
}

}  // namespace

std::string LocalDatabase::DataDir() {
  return fs::path(AbstractDAO::DatabasePath()).parent_path().string();
}

std::string LocalDatabase::PathOf(const char* name) {
  return (fs::path(DataDir()) / name).string();
}

void LocalDatabase::SetStepHook(StepHook hook) {
  SingletonRegistry::Get().Slot<HookSlot>().hook = std::move(hook);
}

// Leaves the live connection closed; reopening is up to the caller. The whole file is held in
// memory between reading and writing.
plat::Result<void> LocalDatabase::CopyLiveDatabase(const std::string& dest) {
  const std::string live = AbstractDAO::DatabasePath();
  if (auto* dm = KTDataManager::Instance()) dm->CloseDatabase();
  auto bytes = plat::res::ReadFile(live);
  if (!bytes) return plat::Fail("there is no database to copy");
  // Through the atomic writer: a kill mid-copy leaves the old copy or none, never half of one.
  if (auto w = plat::os::WriteFileAtomically(dest, *bytes); !w)
    return plat::Fail("the database cannot be copied: " + w.error());
  return {};
}

plat::Result<void> LocalDatabase::ClearMigrationRecord(const std::string& path) {
  Side side(path);
  if (side.conn.Acquire() != SQLITE_OK) return plat::Fail("the copy does not open");
  auto r = ClearRecordIn(side.conn);
  // Closed before the sync, so that whatever SQLite still writes on closing is in the file by
  // then.
  side.conn.Close();
  if (r && !SyncPath(path, false)) return plat::Fail("the copy cannot be synced");
  return r;
}

plat::Result<ImportedDatabase> LocalDatabase::Verify(const std::string& path,
                                                     int64_t expected_length) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (ec) return plat::Fail("the download is missing");
  // Compared before the file is opened, because clearing the record below may change it. An object
  // of 4096 bytes that arrived as 4000 stops here.
  if (static_cast<int64_t>(size) != expected_length)
    return plat::Fail("the download has " + std::to_string(size) + " bytes, the object " +
                      std::to_string(expected_length));
  if (!SyncPath(path, false)) return plat::Fail("the download cannot be synced");
  ImportedDatabase out;
  out.path = path;
  {
    Side side(path);
    // Acquire reads the schema with the game's key: another key or a file that is no database
    // ends here, before anything else looks at it.
    if (side.conn.Acquire() != SQLITE_OK)
      return plat::Fail("the download does not open with the game's key");
    sqlite3* db = side.conn.Handle();
    auto check = ReadText(db, "PRAGMA integrity_check;");
    if (!check || *check != "ok")
      return plat::Fail("the download fails the integrity check: " + check.value_or("no answer"));
    auto user = ReadText(db, "SELECT user_id FROM player_info WHERE id = 1;");
    // NULL, an empty text and "0" all count as no player.
    if (!user || user->empty() || *user == "0")
      return plat::Fail("the download has no player in player_info row 1");
    auto hash = ReadText(db, "SELECT hash FROM player_hash_info WHERE id = 1;");
    if (!hash || hash->empty()) return plat::Fail("the download has no consistency token");
    if (auto r = ClearRecordIn(side.conn); !r) return plat::Fail(r.error());
    out.user_id = *user;
    out.hash = *hash;
  }
  // Clearing the record changed the file after the first sync, and the end of the block has closed
  // the connection.
  if (!SyncPath(path, false)) return plat::Fail("the download cannot be synced");
  return out;
}

plat::Result<void> LocalDatabase::Install(const ImportedDatabase& imported) {
  const std::string live = AbstractDAO::DatabasePath();
  const std::string bak = live + kBackupSuffix;
  auto store = SecureStoreUtility::Store();
  if (auto* dm = KTDataManager::Instance()) dm->CloseDatabase();
  std::error_code ec;
  // An earlier import's ".bak" makes way, so the files alone tell later how far this one got.
  fs::remove(bak, ec);
  // Goes in before the live file moves: a start-up that finds no record leaves the files as they
  // are.
  if (auto r = store.SetString(kPendingImportTag, imported.hash); !r)
    return plat::Fail("the import cannot be recorded: " + r.error());
  Step("recorded");
  if (fs::exists(live, ec)) {
    fs::rename(live, bak, ec);
    // The record must go as well: together with the download it would make the next start carry
    // out the import just reported as failed.
    if (ec) {
      (void)store.SetString(kPendingImportTag, "");
      return plat::Fail("the old database cannot be set aside: " + ec.message());
    }
  }
  Step("set-aside");
  RemoveSidecars(live);
  fs::rename(imported.path, live, ec);
  if (ec) {
    // Put the old one back: nothing of the import is left.
    std::error_code back;
    fs::rename(bak, live, back);
    (void)store.SetString(kPendingImportTag, "");
    return plat::Fail("the download cannot be moved into place: " + ec.message());
  }
  // Makes the renames durable before the token changes to match the new file.
  SyncPath(DataDir(), true);
  Step("swapped");
  auto token =
      store.SetStrings({{Define::DB_HASH_TAG, imported.hash}, {Define::DB_PENDING_TAG, ""}});
  if (!token)
    plat::log::Error("data transfer: the token is set at the next start: " + token.error());
  Step("token");
  return {};
}

// Must come last, since without the record a later start no longer tells the caller to apply the
// player's entries.
void LocalDatabase::FinishImport() {
  auto r = SecureStoreUtility::Store().SetString(kPendingImportTag, "");
  if (!r) plat::log::Error("data transfer: the import record cannot be cleared: " + r.error());
}

bool LocalDatabase::HasPendingImport() {
  return !SecureStoreUtility::Store().GetString(kPendingImportTag).value_or("").empty();
}

// The files show where the import stopped. After "recorded" live and download exist: live becomes
// the backup and the download moves in. After "set-aside" there are backup and download, so only
// the last move is left. After "swapped" there is a live file and no download, so only the token
// is written.
bool LocalDatabase::RecoverPendingImport() {
  auto store = SecureStoreUtility::Store();
  const std::string hash = store.GetString(kPendingImportTag).value_or("");
  if (hash.empty()) return false;
  const std::string live = AbstractDAO::DatabasePath();
  const std::string bak = live + kBackupSuffix;
  const std::string download = PathOf(kImportName);
  std::error_code ec;
  const bool has_live = fs::exists(live, ec);
  const bool has_download = fs::exists(download, ec);
  if (has_download) {
    // The download was verified before the record was written: finish putting it in place.
    plat::log::Warn("data transfer: completing an interrupted import");
    if (has_live && !fs::exists(bak, ec)) fs::rename(live, bak, ec);
    RemoveSidecars(live);
    fs::rename(download, live, ec);
    if (ec) {
      plat::log::Error("data transfer: the import cannot be completed: " + ec.message());
      if (!fs::exists(live) && fs::exists(bak)) fs::rename(bak, live, ec);
      (void)store.SetString(kPendingImportTag, "");
      return false;
    }
    SyncPath(DataDir(), true);
  } else if (!has_live) {
    // Neither file: the old database is all there is.
    plat::log::Error("data transfer: the import is lost; going back to the old database");
    if (fs::exists(bak, ec)) fs::rename(bak, live, ec);
    (void)store.SetString(kPendingImportTag, "");
    return false;
  }
  // Reached with the imported file in place, moved just now or before the kill. Writing the same
  // token twice changes nothing.
  auto token = store.SetStrings({{Define::DB_HASH_TAG, hash}, {Define::DB_PENDING_TAG, ""}});
  if (!token) plat::log::Error("data transfer: the token cannot be set: " + token.error());
  return true;
}

}  // namespace Lark
