/*
 * Moves the player database between devices through storage objects named after a migration ID:
 * the ID plus ".db" for the backup, and the ID plus a suffix for the marker that tells the old
 * device its data has moved. Uploads send a local copy of the live database and delete it
 * afterwards. An import checks the ID pair, then downloads, verifies and installs the file, resets
 * the caches and leaves the marker. The steps are chained callbacks. GenerateMigrationID and
 * Migrate share the single ResultCB, so one has to end before the other starts.
 */
#include "migration/DataMigrationManager.h"

#include <cstdio>
#include <filesystem>

#include "app/KTGameManager.h"
#include "app/KTTimeUtil.h"
#include "app/KTUserIDManager.h"
#include "common/KTUtil.h"
#include "data/KTDataManager.h"
#include "data/LarkStoreParam.h"
#include "game/StoryDefs.h"
#include "migration/CloudStorageClient.h"
#include "migration/DataMigrationData.h"
#include "migration/LocalDatabase.h"
#include "migration/MigrationApi.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/os/AtomicFile.h"

namespace Lark {

namespace fs = std::filesystem;
using StorageResult = CloudStorageClient::StorageResult;

namespace {

// The device's current offset of local time from UTC.
int64_t UtcOffset() {
  // Without an engine the offset is 0, so times stay in UTC. Otherwise it is the difference of two
  // clock readings: local 09:00 against 00:00 UTC gives 32400.
  auto* e = plat::Engine::Current();
  if (!e) return 0;
  return e->Clock().NowLocalSeconds() - e->Clock().NowUtcSeconds();
}

// Expects seconds that already include the local offset. Zero, the value of a date not looked up
// yet, is passed on as 1; the text stops at minutes, so the extra second does not show.
std::string Format(int64_t local) {
  DateTime t = KTTimeUtil::GetDateTime(local == 0 ? 1 : local);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute);
  return buf;
}

// The search goes on behind the inserted text, so a replacement that contains the searched text
// cannot loop: "a" to "aa" turns "aba" into "aabaa". The searched text must not be empty, because
// an empty string is found at every position.
void Replace(std::string& s, const std::string& from, const std::string& to) {
  for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
    s.replace(p, from.size(), to);
}

// The error code overload keeps a missing or locked file from throwing. The outcome is dropped, as
// this is cleanup and the callers report their own result.
void RemoveFile(const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);
}

}  // namespace

DataMigrationManager::DataMigrationManager() : api_(std::make_unique<MigrationApi>()) {
  _isDontDestroy = true;
}

// Callbacks of requests still running hold a weak pointer to alive_. Once the member is gone the
// pointer no longer locks, and they return without touching the manager.
DataMigrationManager::~DataMigrationManager() {
  *alive_ = false;
}

// The first call creates the manager and hands its ownership to Adopt; later calls find it through
// Instance().
DataMigrationManager& DataMigrationManager::I() {
  if (auto* m = Instance()) return *m;
  return *Adopt(std::make_unique<DataMigrationManager>());
}

// The storage client is shared, so the new limit holds for its other users as well.
void DataMigrationManager::SetTimeoutSeconds(double seconds) {
  api_->TimeoutSeconds = seconds;
  CloudStorageClient::I().TimeoutSeconds = seconds;
}

// Settings ---------------------------------------------------------------------------------

bool DataMigrationManager::CanMigrate() const {
  // The default of 0 means that transfers stay off until the parameter is set above zero.
  return KM::I().GetParam("can_data_migration", 0) > 0;
}

int64_t DataMigrationManager::ValidateStorageDataSizeThreshold() const {
  // The smallest object size in bytes that counts as a backup. With the default of 0 the size
  // rules nothing out, not even an empty object.
  return KTUtil::TruncToInt(KM::I().GetParam("data_migration_storage_data_size_threshold", 0));
}

bool DataMigrationManager::CanAutoBackupAtStartUp() const {
  return KM::I().GetParam("can_auto_backup_at_startup", 0) > 0;
}

int64_t DataMigrationManager::AutoBackupAtStartupIntervalSec() const {
  // The fraction of a day is cut before the multiplication: 1.9 days give 86400 seconds, and 0.5
  // gives 0, which makes a backup due at each check. The 64-bit type matters from 24856 days on,
  // where the product no longer fits into 32 bits.
  return int64_t{KTUtil::TruncToInt(KM::I().GetParam("auto_backup_at_startup_interval_days", 0))} *
         86400;
}

bool DataMigrationManager::HasMigrationId() const {
  const std::string id = DataMigrationData::MigrationID();
  // "0" stands for no ID just as the empty string does.
  return !id.empty() && id != "0";
}

std::string DataMigrationManager::GetMigrationId() const {
  return DataMigrationData::MigrationID();
}

std::string DataMigrationManager::LastStorageDataModifiedString() const {
  return Format(LastStorageMyDataModified);
}

std::string DataMigrationManager::LastStorageMigrateDataModifiedString() const {
  return Format(LastStorageMigrateDataModified);
}

std::vector<std::string> DataMigrationManager::GetFinalConfirmPopupItemStringList(
    FinalConfirmPopupType type) const {
  // The words are numbered from 1, so an upload asks for "migrate_upload_warning1" up to
  // "migrate_upload_warning4" with the default count. A gap in the numbering is skipped and leaves
  // no blank entry. The date comes from the last successful lookup, so that lookup has to run
  // before this list is built: ValidateStorageSelfMigrationData for an upload, ValidateForMigrate
  // for an import.
  const bool upload = type == FinalConfirmPopupType::GenerateID;
  const std::string prefix = upload ? "migrate_upload_warning" : "migrate_download_warning";
  const std::string date =
      upload ? LastStorageDataModifiedString() : LastStorageMigrateDataModifiedString();
  std::vector<std::string> out;
  for (int i = 1; i <= FinalConfirmPopupItemMaxCount; ++i) {
    // A missing word reads as "null", so it is skipped like an empty one.
    std::string w = KM::I().GetWord(prefix + std::to_string(i), "null");
    if (w.empty() || w == "null") continue;
    Replace(w, "{BackupDateTime}", date);
    out.push_back(std::move(w));
  }
  return out;
}

// Storage steps ----------------------------------------------------------------------------

void DataMigrationManager::UploadFile(const std::string& bucketName, const std::string& local,
                                      const std::string& objectName, ResultCallback cb) {
  std::weak_ptr<bool> alive = alive_;
  CloudStorageClient::I().PostObject(
      bucketName, local, objectName, [alive, local, cb](StorageResult r) {
        // The copy is deleted before the check for the manager, so it does not stay on the disk
        // when the manager has gone in the meantime. In that case cb is not called at all.
        RemoveFile(local);
        if (!alive.lock()) return;
        cb(r == StorageResult::SUCCESS ? MigrationResult::Success : MigrationResult::ErrorAPI);
      });
}

void DataMigrationManager::UploadMigrationDataToStorage(const std::string& bucketName,
                                                        const std::string& filePathPrefix,
                                                        ResultCallback cb) {
  // A fixed local name: what the API answered never names a file here.
  const std::string local = LocalDatabase::PathOf(LocalDatabase::kUploadName);
  if (auto copied = LocalDatabase::CopyLiveDatabase(local); !copied) {
    plat::log::Error("data transfer: " + copied.error());
    // A copy that failed half way may have left a partial file. Here cb runs before the method
    // returns, unlike after a started upload.
    RemoveFile(local);
    cb(MigrationResult::ErrorAPI);
    return;
  }
  // From here on UploadFile is responsible for deleting the local copy.
  UploadFile(bucketName, local, filePathPrefix + ".db", std::move(cb));
}

void DataMigrationManager::ValidateStorageData(const std::string& bucketName,
                                               const std::string& filePathPrefix,
                                               ValidateCallback cb) {
  std::weak_ptr<bool> alive = alive_;
  CloudStorageClient::I().ValidateStorageData(
      bucketName, filePathPrefix + ".db",
      [this, alive, cb](StorageResult r, int64_t modified_utc, int64_t size) {
        if (!alive.lock()) return;
        // An object that is too small is treated like a missing one: with a threshold of 1000, 999
        // bytes fail and 1000 pass. The threshold is read when the answer arrives, not when the
        // request starts.
        if (r != StorageResult::SUCCESS || size < ValidateStorageDataSizeThreshold()) {
          cb(MigrationResult::ErrorAPI, 0, 0);
          return;
        }
        // The time is shifted to local time here, so the dates kept from it can be formatted
        // without another conversion. A UTC time of 1000 with an offset of 3600 is passed on as
        // 4600.
        cb(MigrationResult::Success, modified_utc + UtcOffset(), size);
      });
}

void DataMigrationManager::ValidateStorageSelfMigrationData(ResultCallback cb) {
  // Cleared first, so a failed lookup cannot leave the flag of an earlier one standing. Success
  // alone does not prove that a backup exists: without an ID the result is Success while this flag
  // stays false. After a failure LastStorageMyDataModified keeps its previous value.
  HasValidStorageData = false;
  if (!HasMigrationId()) {
    KTUtil::SafeCall(cb, MigrationResult::Success);
    return;
  }
  ValidateStorageData(DataMigrationData::StorageBucketName(), GetMigrationId(),
                      [this, cb](MigrationResult r, int64_t modified, int64_t) {
                        if (IsResultSucceeded(r)) {
                          LastStorageMyDataModified = modified;
                          HasValidStorageData = true;
                        }
                        KTUtil::SafeCall(cb, r);
                      });
}

// Backup -----------------------------------------------------------------------------------

void DataMigrationManager::Finish(MigrationResult result) {
  // A copy is called because the callback may start another flow, which assigns ResultCB while the
  // old function is still running.
  auto cb = ResultCB;
  KTUtil::SafeCall(cb, result);
}

// Serves the first backup and each later update. An existing ID is kept and the backup is uploaded
// under it again; otherwise a new ID is requested first. Success is reported only after the
// uploaded object has been found in storage, and that lookup also refreshes the date the scene
// shows.
void DataMigrationManager::GenerateMigrationID(ResultCallback cb) {
  ResultCB = std::move(cb);
  // Only an ID issued in this flow is forgotten after a failure: one the player already wrote
  // down stays.
  const bool issued_now = !HasMigrationId();
  auto backup = [this, issued_now](const std::string& id) {
    // The ID is stored before the upload begins, so an upload cut short by the end of the app does
    // not lose it. The failure branches below take a newly issued ID back.
    DataMigrationData::SetMigrationID(id);
    DataMigrationData::Save();
    UploadMigrationDataToStorage(
        DataMigrationData::StorageBucketName(), id, [this, issued_now](MigrationResult up) {
          if (!IsResultSucceeded(up)) {
            if (issued_now) DataMigrationData::Reset(true);
            Finish(MigrationResult::ErrorAPI);
            return;
          }
          ValidateStorageSelfMigrationData([this, issued_now](MigrationResult checked) {
            // A backup that was uploaded but cannot be confirmed counts as failed, so a new ID is
            // forgotten here too.
            if (!IsResultSucceeded(checked) && issued_now) DataMigrationData::Reset(true);
            Finish(checked);
          });
        });
  };
  if (!issued_now) {
    backup(GetMigrationId());
    return;
  }
  Api().RequestId(DataMigrationData::UserID(),
                  [this, backup](MigrationResult r, const std::string& id) {
                    if (!IsResultSucceeded(r)) {
                      // Nothing has been stored at this point, so there is no record to reset.
                      Finish(MigrationResult::ErrorAPI);
                      return;
                    }
                    backup(id);
                  });
}

// Import -----------------------------------------------------------------------------------

void DataMigrationManager::ValidateForMigrate(const std::string& inputUserID,
                                              const std::string& inputMigrationID,
                                              ResultCallback cb) {
  (void)inputUserID;  // the pair is checked by the import itself
  // Compared before the format check, so this device's own ID gets the same-app error whatever its
  // form. Neither of the two early errors needs a request.
  if (inputMigrationID == DataMigrationData::MigrationID()) {
    KTUtil::SafeCall(cb, MigrationResult::ErrorMigrateSameApp);
    return;
  }
  // An ID no server issues would only become a strange object key.
  if (!DataMigrationData::IsValidMigrationId(inputMigrationID)) {
    KTUtil::SafeCall(cb, MigrationResult::ErrorInvalidId);
    return;
  }
  // The date found here fills {BackupDateTime} in the confirmation that follows. A failed lookup
  // leaves the previous date in place.
  ValidateStorageData(DataMigrationData::StorageBucketName(), inputMigrationID,
                      [this, cb](MigrationResult r, int64_t modified, int64_t) {
                        if (IsResultSucceeded(r)) LastStorageMigrateDataModified = modified;
                        KTUtil::SafeCall(cb, r);
                      });
}

void DataMigrationManager::Migrate(const std::string& userId, const std::string& migrationId,
                                   ResultCallback cb) {
  // The order is format, ID pair, data check, download and swap, marker, count. A failure up to
  // the swap ends the flow with its own result; from the swap on the flow ends in Success. The
  // lambdas carry their own copies of both IDs, because the caller's strings may be gone by then
  // and DataReset clears the stored record before the marker is named.
  ResultCB = std::move(cb);
  if (!DataMigrationData::IsValidMigrationId(migrationId)) {
    Finish(MigrationResult::ErrorInvalidId);
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  Api().CheckPair(migrationId, userId, [this, alive, userId, migrationId](MigrationResult pair) {
    if (!alive.lock()) return;
    if (!IsResultSucceeded(pair)) return Finish(pair);
    Api().CheckData(migrationId, userId, [this, alive, userId, migrationId](MigrationResult data) {
      if (!alive.lock()) return;
      if (!IsResultSucceeded(data)) return Finish(data);
      DownloadFromStorageAndMigrateData(
          migrationId, [this, alive, userId, migrationId](MigrationResult swapped) {
            if (!alive.lock()) return;
            if (!IsResultSucceeded(swapped)) return Finish(swapped);
            // The data is this device's now; the marker and the count follow, and neither
            // can undo it.
            UploadMigraitonFinishedFile(
                migrationId, [this, alive, userId, migrationId](MigrationResult) {
                  // The result of the marker upload is ignored on purpose: the count is sent
                  // either way.
                  if (!alive.lock()) return;
                  Api().CountMigration(migrationId, userId, [this, alive](MigrationResult) {
                    if (alive.lock()) Finish(MigrationResult::Success);
                  });
                });
          });
    });
  });
}

void DataMigrationManager::DownloadFromStorageAndMigrateData(const std::string& migrationId,
                                                             ResultCallback cb) {
  // Runs lookup, download, length check, database check, swap and reset in that order. Trouble
  // with storage is reported as ErrorAPI, and a file that cannot be used or installed as
  // ErrorPrepareSql. The downloaded file is removed on the failure paths.
  const std::string bucket = DataMigrationData::StorageBucketName();
  const std::string local = LocalDatabase::PathOf(LocalDatabase::kImportName);
  std::weak_ptr<bool> alive = alive_;
  // The object's length first, to hold the download against.
  ValidateStorageData(
      bucket, migrationId,
      [this, alive, bucket, local, migrationId, cb](MigrationResult r, int64_t, int64_t size) {
        if (!IsResultSucceeded(r)) return cb(MigrationResult::ErrorAPI);
        // A file left by an earlier attempt must not be mistaken for the new download.
        RemoveFile(local);
        CloudStorageClient::I().GetObject(
            bucket, migrationId + ".db", local,
            [this, alive, local, size, cb](int64_t received) {
              if (!alive.lock()) return;
              // A download cut off at 4096 of 8192 bytes stops here, before anything opens it as a
              // database. An object replaced by one of another length since the lookup is refused
              // in the same way.
              if (received != size) {
                plat::log::Warn("data transfer: the backup arrived with " +
                                std::to_string(received) + " of " + std::to_string(size) +
                                " bytes");
                RemoveFile(local);
                return cb(MigrationResult::ErrorAPI);
              }
              // Install below takes what Verify returned instead of the path, so the swap in this
              // flow depends on a passed check.
              auto imported = LocalDatabase::Verify(local, size);
              if (!imported) {
                plat::log::Warn("data transfer: the backup is not usable: " + imported.error());
                RemoveFile(local);
                return cb(MigrationResult::ErrorPrepareSql);
              }
              // The swap and the cache reset in one step: nothing may save the old cache into the
              // imported file in between.
              if (auto installed = LocalDatabase::Install(*imported); !installed) {
                plat::log::Error("data transfer: " + installed.error());
                RemoveFile(local);
                return cb(MigrationResult::ErrorPrepareSql);
              }
              DataReset();
              cb(MigrationResult::Success);
            },
            [local, cb] {
              // Only captured values are used here; the callback Migrate passes in checks for
              // itself whether the manager still exists.
              RemoveFile(local);
              cb(MigrationResult::ErrorAPI);
            });
      });
}

void DataMigrationManager::UploadMigraitonFinishedFile(const std::string& migrationId,
                                                       ResultCallback cb) {
  if (migrationId.empty()) {
    cb(MigrationResult::ErrorAPI);
    return;
  }
  const std::string local = LocalDatabase::PathOf(LocalDatabase::kMarkerName);
  // The marker is an empty file. Its presence under the ID is the whole message, and
  // ConfirmMigrationFinished does not look at its size.
  if (!plat::os::WriteFileAtomically(local, std::string_view())) {
    cb(MigrationResult::ErrorAPI);
    return;
  }
  UploadFile(DataMigrationData::StorageBucketName(), local,
             migrationId + DataMigrationData::MigrationFinishedSuffix, std::move(cb));
}

void DataMigrationManager::ApplyImportedPlayer() {
  // Reads the cached player, so the imported tables have to be loaded before this runs. DataReset
  // opens them first for that reason.
  const auto& p = KD::M().PlayerEntity.Peek();
  KTUserIDManager::SetUserID(p.UserId);
  // A missing name is stored as an empty string, so the name of the player who used this device
  // before does not remain.
  LarkStoreParam::SetLastName(p.LastName.value_or(""));
  LarkStoreParam::SetFirstName(p.FirstName.value_or(""));
  LarkStoreParam::SetTutorialPhase(p.TutorialPhase);
  LarkStoreParam::SetTextSpeed(p.TextSpeed);
  LarkStoreParam::SetBGMVolume(p.BgmVolume);
  LarkStoreParam::SetSEVolume(p.SeVolume);
  LarkStoreParam::SetVoiceVolume(p.VoiceVolume);
  // A player who has finished the tutorial is taken to have agreed to the terms. With an earlier
  // phase the stored answer is left as it is.
  if (p.TutorialPhase >= ToInt(TutorialPhase::Finish)) LarkStoreParam::SetIsAgreedTerms(true);
}

void DataMigrationManager::DataReset() {
  // The previous player's ID is dropped before the imported tables open; ApplyImportedPlayer sets
  // the new one.
  KTUserIDManager::SetUserID("");
  // Opening the imported file completes the import: token, the player's entries, the user ID.
  if (!KD::I().InitPlayerDAO()) plat::log::Error("data transfer: the imported tables did not open");
  // The ImportOpened hook does the same two steps, so this block acts only if the import is still
  // pending after the tables were opened.
  if (LocalDatabase::HasPendingImport()) {
    ApplyImportedPlayer();
    LocalDatabase::FinishImport();
  }
  KM::I().CachePlayerData();
  // The record must not survive the import. With the old ID kept, ConfirmMigrationFinished would
  // find the marker uploaded under it and take this device for the one whose data has moved.
  DataMigrationData::Reset(true);
  KM::I().HasMasterCashe = false;
}

// Old device, automatic backup, support upload ----------------------------------------------

void DataMigrationManager::ConfirmMigrationFinished(std::function<void(bool)> cb) {
  // False means that a move is not known, which includes a failed lookup, so a device without a
  // connection is not treated as moved.
  if (KTGameManager::IsReboot() || !HasMigrationId()) {
    KTUtil::SafeCall(cb, false);
    return;
  }
  // Once stored, the flag answers without a request.
  if (DataMigrationData::IsFinished()) {
    KTUtil::SafeCall(cb, true);
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  // Asks the storage client directly, because ValidateStorageData would apply the size threshold,
  // and the empty marker fails any threshold above 0.
  CloudStorageClient::I().ValidateStorageData(
      DataMigrationData::StorageBucketName(), DataMigrationData::MigrationFinishedFileName(),
      [alive, cb](StorageResult r, int64_t, int64_t) {
        if (!alive.lock()) return;
        // A reboot may have begun while the request was running, so it is tested again. The flag
        // is then left unsaved.
        if (r != StorageResult::SUCCESS || KTGameManager::IsReboot()) {
          KTUtil::SafeCall(cb, false);
          return;
        }
        DataMigrationData::SetIsFinished(1);
        DataMigrationData::Save();
        KTUtil::SafeCall(cb, true);
      });
}

void DataMigrationManager::AutoBackupIfPossible(std::function<void()> cb) {
  // Zero means that no automatic backup has succeeded yet, so one is due at once. Otherwise the
  // interval is added: a last backup at 1000000 with 7 days, or 604800 seconds, is due from
  // 1604800 on.
  const int64_t last = DataMigrationData::LastBackupedAt();
  const bool due = last == 0 || KTTimeUtil::GetNow() >= last + AutoBackupAtStartupIntervalSec();
  if (!CanAutoBackupAtStartUp() || !HasMigrationId() || !due) {
    KTUtil::SafeCall(cb);
    return;
  }
  UploadMigrationDataToStorage(DataMigrationData::StorageBucketName(), GetMigrationId(),
                               [cb](MigrationResult r) {
                                 // The time moves on only after a success, so a failed backup is
                                 // due again at the next check. The callback runs in both cases,
                                 // since the start-up waits for it.
                                 if (IsResultSucceeded(r)) {
                                   DataMigrationData::SetLastBackupedAt(KTTimeUtil::GetNow());
                                   DataMigrationData::Save();
                                 } else {
                                   plat::log::Warn("data transfer: the automatic backup failed");
                                 }
                                 KTUtil::SafeCall(cb);
                               });
}

void DataMigrationManager::UploadContactUsData(std::function<void(const std::string&)> cb) {
  // A new ID names the upload. The callback receives it on success and an empty string on failure.
  const std::string id = KTUtil::GenerateUserID(DataMigrationData::ContactUsDataIdLength);
  const std::string local = LocalDatabase::PathOf(LocalDatabase::kContactUploadName);
  auto copied = LocalDatabase::CopyLiveDatabase(local);
  // The copy must not carry the migration ID: with it, anyone holding the upload could take the
  // player's backup over.
  if (copied) copied = LocalDatabase::ClearMigrationRecord(local);
  // Covers a failed copy and a failed clearing alike. Nothing is uploaded in either case, so a
  // copy that still holds the migration ID is deleted here.
  if (!copied) {
    plat::log::Error("data transfer: the support upload: " + copied.error());
    RemoveFile(local);
    KTUtil::SafeCall(cb, std::string());
    return;
  }
  UploadFile(DataMigrationData::StorageCSBucketName(), local, id + ".db",
             [id, cb](MigrationResult r) {
               KTUtil::SafeCall(cb, IsResultSucceeded(r) ? id : std::string());
             });
}

}  // namespace Lark
