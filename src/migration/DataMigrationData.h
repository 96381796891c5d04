// The data transfer's configuration and this device's migration record (the one row of
// player_data_migration in the entity cache).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Lark {

class DataMigrationData {
 public:
  static constexpr const char* AppId = "10";
  static constexpr const char* PlatformId = "2";
  static constexpr const char* GetId = "/api/v2/appData/id/";
  static constexpr const char* GetValidate = "/api/v2/appData/validate/";
  static constexpr const char* PostRequestId = "/api/v2/appData";
  static constexpr const char* PostMigrate = "/api/v2/appData/migrate";
  // Ours: where the anonymous identity credentials come from, on the same backend.
  static constexpr const char* IdentityPath = "/api/v1/identity/credentials";
  static constexpr int ContactUsDataIdLength = 8;
  static constexpr const char* MigrationFinishedSuffix = "_Finished";

  // "<bucket>/vega/data_migration/10/prd" and the others.
  static std::string StorageBucketNamePRD();
  static std::string StorageBucketNameSTG();
  static std::string StorageCSBucketNamePRD();
  static std::string StorageCSBucketNameSTG();
  static std::string StorageBucketName() { return StorageBucketNamePRD(); }
  static std::string StorageCSBucketName() { return StorageCSBucketNamePRD(); }
  static std::string IdentityPoolId();
  static std::string IdentityRegion();
  static std::string StorageRegion();
  static std::string ApiUrl();
  // The storage endpoint: the build's, or what the command line set (a URL, or @FILE naming a
  // local peer's info file with its "endpoint").
  static std::string StorageUrl();
  static void SetStorageUrl(std::string url);

  // The record.
  static std::string MigrationID();
  static void SetMigrationID(const std::string& id);
  static bool IsFinished();
  static void SetIsFinished(int v);
  static int64_t LastBackupedAt();
  static void SetLastBackupedAt(int64_t v);
  static std::string MigrationFinishedFileName() { return MigrationID() + MigrationFinishedSuffix; }
  static std::string UserID();
  // Sets the stored user ID and the player's, and saves the player.
  static void SetUserID(const std::string& id);
  // Writes the record; false when it could not be written (logged).
  static bool Save();
  static void Reset(bool shouldSave);

  // What a migration ID may look like: it names an object and is typed by players, so only
  // 4 to 32 letters, digits, "-" and "_".
  static bool IsValidMigrationId(std::string_view id);
};

}  // namespace Lark
