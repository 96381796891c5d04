/*
 * Supplies the transfer's settings from the build and keeps the migration record in the entity
 * cache. Getters leave a missing record missing and answer with an empty string, false or 0, while
 * setters create it through Record(). Setters of the record change only the cache until Save is
 * called; SetUserID works on the player instead and saves it itself.
 */
#include "migration/DataMigrationData.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/KTUserIDManager.h"
#include "common/ServerHosts.h"
#include "common/SingletonRegistry.h"
#include "data/KTDataManager.h"
#include "lark/BuildSettings.h"
#include "platform/core/Log.h"

namespace Lark {

namespace {

struct StorageSlot {
  std::string url = Lark::build::kStorageUrl;
};

PlayerDataMigrationEntity& Record() {
  auto& m = KD::M().PlayerDataMigrationEntity;
  if (!m) m.emplace();
  return *m;
}

std::string Bucket(const char* prefix, const char* stage) {
  // Bucket("vega/cs/", "stg") gives "<bucket>/vega/cs/10/stg". CloudStorageClient::ObjectKey cuts
  // at the first "/", so the bucket setting must not contain one.
  return std::string(Lark::build::kStorageBucket) + "/" + prefix + DataMigrationData::AppId + "/" +
         stage;
}

}  // namespace

std::string DataMigrationData::StorageBucketNamePRD() {
  return Bucket("vega/data_migration/", "prd");
}
std::string DataMigrationData::StorageBucketNameSTG() {
  return Bucket("vega/data_migration/", "stg");
}
std::string DataMigrationData::StorageCSBucketNamePRD() {
  return Bucket("vega/cs/", "prd");
}
std::string DataMigrationData::StorageCSBucketNameSTG() {
  return Bucket("vega/cs/", "stg");
}
std::string DataMigrationData::IdentityPoolId() {
  return Lark::build::kIdentityPoolId;
}
std::string DataMigrationData::IdentityRegion() {
  return Lark::build::kIdentityRegion;
}
std::string DataMigrationData::StorageRegion() {
  return Lark::build::kStorageRegion;
}
std::string DataMigrationData::ApiUrl() {
  std::string base = ServerHosts::Base();
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}
std::string DataMigrationData::StorageUrl() {
  const std::string& url = SingletonRegistry::Get().Slot<StorageSlot>().url;
  if (url.empty() || url[0] != '@') return url;
  // "@FILE": a local storage peer that writes its endpoint once it listens, so the game need not
  // wait for it at start-up; read when a transfer first needs it.
  std::ifstream in(url.substr(1));
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions off, bad JSON gives a discarded value instead of a throw, and so does the
  // empty text of a file that does not exist yet. Both fail is_object() and end in the empty
  // string, on which the storage client gives up for this call and asks again on the next.
  auto info = nlohmann::json::parse(text.str(), nullptr, false);
  if (info.is_object() && info["endpoint"].is_string()) return info["endpoint"].get<std::string>();
  plat::log::Error("storage: no endpoint in " + url.substr(1) + " (is the storage peer running?)");
  return std::string();
}
void DataMigrationData::SetStorageUrl(std::string url) {
  SingletonRegistry::Get().Slot<StorageSlot>().url = std::move(url);
}

std::string DataMigrationData::MigrationID() {
  const auto& m = KD::M().PlayerDataMigrationEntity;
  return m ? m->MigrationId : std::string();
}
void DataMigrationData::SetMigrationID(const std::string& id) {
  Record().MigrationId = id;
}
bool DataMigrationData::IsFinished() {
  const auto& m = KD::M().PlayerDataMigrationEntity;
  // Only exactly 1 counts as finished; a stored 2 would read as unfinished.
  return m && m->IsFinished == 1;
}
void DataMigrationData::SetIsFinished(int v) {
  Record().IsFinished = v;
}
int64_t DataMigrationData::LastBackupedAt() {
  const auto& m = KD::M().PlayerDataMigrationEntity;
  return m ? m->LastBackupedAt : 0;
}
void DataMigrationData::SetLastBackupedAt(int64_t v) {
  Record().LastBackupedAt = v;
}

std::string DataMigrationData::UserID() {
  return KTUserIDManager::UserID();
}

void DataMigrationData::SetUserID(const std::string& id) {
  KTUserIDManager::SetUserID(id);
  KD::M().PlayerEntity.Value().UserId = id;
  // A failed save is only logged: the new ID stays set in memory and the caller is not told.
  if (KD::M().SavePlayerEntity() != 0)
    plat::log::Error("data transfer: the player could not be saved");
}

bool DataMigrationData::Save() {
  // Makes sure there is a row to write, even if no setter has run before.
  Record();
  if (KD::M().SavePlayerDataMigrationEntity() != 0) {
    plat::log::Error("data transfer: the migration record could not be saved");
    return false;
  }
  return true;
}

// Clears the ID and the finished mark but keeps LastBackupedAt. Without shouldSave the stored row
// stays as it was.
void DataMigrationData::Reset(bool shouldSave) {
  SetMigrationID("");
  SetIsFinished(0);
  if (shouldSave) Save();
}

bool DataMigrationData::IsValidMigrationId(std::string_view id) {
  if (id.size() < 4 || id.size() > 32) return false;
  for (char c : id) {
    // Spelled-out ASCII ranges do not depend on the locale and turn down bytes of accented
    // letters. "ab-1" passes, while "a/b1" fails: a slash would add a level to the object's key.
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '_';
    if (!ok) return false;
  }
  return true;
}

}  // namespace Lark
