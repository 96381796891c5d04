// The data transfer: issuing a migration ID and backing the database up under it, importing
// another device's backup, telling an old device that its data has moved, the automatic backup
// at start-up and the support upload. One flow runs at a time; each reports one MigrationResult.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/KTSingleton.h"
#include "migration/MigrationResult.h"

namespace Lark {

class MigrationApi;

class DataMigrationManager : public KTSingleton<DataMigrationManager> {
 public:
  using ResultCallback = std::function<void(MigrationResult)>;
  enum class FinalConfirmPopupType { GenerateID = 0, Migrate = 1 };

  DataMigrationManager();
  ~DataMigrationManager();
  static DataMigrationManager& I();

  int FinalConfirmPopupItemMaxCount = 4;
  bool HasValidStorageData = false;
  // Local date-times (device wall clock read as UTC) of this device's backup and of the one to
  // import.
  int64_t LastStorageMyDataModified = 0;
  int64_t LastStorageMigrateDataModified = 0;
  ResultCallback ResultCB;

  bool CanMigrate() const;
  int64_t ValidateStorageDataSizeThreshold() const;
  bool CanAutoBackupAtStartUp() const;
  int64_t AutoBackupAtStartupIntervalSec() const;
  bool HasMigrationId() const;
  std::string GetMigrationId() const;
  bool ValidateLocalMigrationId() const { return HasMigrationId(); }
  // "yyyy/MM/dd HH:mm"
  std::string LastStorageDataModifiedString() const;
  std::string LastStorageMigrateDataModifiedString() const;

  void GenerateMigrationID(ResultCallback cb);
  void ValidateForMigrate(const std::string& inputUserID, const std::string& inputMigrationID,
                          ResultCallback cb);
  void Migrate(const std::string& userId, const std::string& migrationId, ResultCallback cb);
  void ValidateStorageSelfMigrationData(ResultCallback cb);
  std::vector<std::string> GetFinalConfirmPopupItemStringList(FinalConfirmPopupType type) const;
  void ConfirmMigrationFinished(std::function<void(bool)> cb);
  void AutoBackupIfPossible(std::function<void()> cb);
  void UploadContactUsData(std::function<void(const std::string&)> cb);
  // Makes the imported database the live one: caches, user ID, key-value entries.
  void DataReset();
  // The key-value entries and the user ID taken from the cached (imported) player.
  static void ApplyImportedPlayer();

  MigrationApi& Api() { return *api_; }
  // Each request's and storage operation's time-out; tests shorten it.
  void SetTimeoutSeconds(double seconds);

 private:
  using ValidateCallback = std::function<void(MigrationResult, int64_t local_time, int64_t size)>;
  void UploadMigrationDataToStorage(const std::string& bucketName,
                                    const std::string& filePathPrefix, ResultCallback cb);
  void UploadFile(const std::string& bucketName, const std::string& local,
                  const std::string& objectName, ResultCallback cb);
  void ValidateStorageData(const std::string& bucketName, const std::string& filePathPrefix,
                           ValidateCallback cb);
  void DownloadFromStorageAndMigrateData(const std::string& migrationId, ResultCallback cb);
  void UploadMigraitonFinishedFile(const std::string& migrationId, ResultCallback cb);
  void Finish(MigrationResult result);

  std::unique_ptr<MigrationApi> api_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Lark
