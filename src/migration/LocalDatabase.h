// What the data transfer does with database files: copies of the live database for uploads, and
// the import of a downloaded database that a kill at any moment cannot lose.
//
// An import never deletes before it has something better. The download is written to a fixed
// temporary name and synced; its length is checked against the object's metadata; it is opened
// with the game's key, must pass "PRAGMA integrity_check" and have a readable player_info row 1,
// and its migration record is cleared (this device gets no migration ID of its own from it). Only
// then, in one main-thread step: a pending-import record goes to the key-value store with the
// imported consistency token, the old database becomes "tmp.png.bak", stale "-journal"/"-wal"
// files go, the download is renamed into place, and the token is set. The record is cleared once
// the key-value entries taken from the imported player are written. A start-up that finds the
// record completes the import (or, without the new file, rolls back to the ".bak").
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/Result.h"

namespace Lark {

struct ImportedDatabase {
  std::string path;     // the verified download
  std::string hash;     // its player_hash_info token
  std::string user_id;  // its player
};

class LocalDatabase {
 public:
  static constexpr const char* kUploadName = "migration_upload.db";
  static constexpr const char* kContactUploadName = "contact_upload.db";
  static constexpr const char* kImportName = "migration_import.db";
  static constexpr const char* kMarkerName = "migration_marker";
  static constexpr const char* kBackupSuffix = ".bak";
  // Ours, beside the token entries in the same store file, so one write covers them together.
  static constexpr const char* kPendingImportTag = "tmp?tag=i";

  static std::string DataDir();
  static std::string PathOf(const char* name);

  // Copies the live database to `dest` (synced). The open connection is closed first: it would
  // otherwise write into a file the copy no longer sees.
  static plat::Result<void> CopyLiveDatabase(const std::string& dest);
  // Empties player_data_migration in a copy (the support upload must not hand out the ID).
  static plat::Result<void> ClearMigrationRecord(const std::string& path);

  // Checks a downloaded database as described above and clears its migration record.
  static plat::Result<ImportedDatabase> Verify(const std::string& path, int64_t expected_length);
  // Puts a verified download in place of the live database and sets the token. The caller then
  // reloads the caches and calls FinishImport.
  static plat::Result<void> Install(const ImportedDatabase& imported);
  // Clears the pending-import record once the imported player's entries are in the store.
  static void FinishImport();
  // At start-up, before the database is opened: completes an interrupted import's files and
  // token, or rolls back. True when an import was pending; the caller must then apply the
  // imported player's entries and call FinishImport.
  static bool RecoverPendingImport();
  static bool HasPendingImport();

  // Tests stop the process between the steps of an import through this hook.
  using StepHook = std::function<void(const char* step)>;
  static void SetStepHook(StepHook hook);
};

}  // namespace Lark
