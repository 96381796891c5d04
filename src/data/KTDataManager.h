// The data manager's local half: the database shared by the DAOs, the player DAOs, the
// shared reader, the entity cache and its loaders (the master download is in
// KTDataManagerMaster.cpp).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/KTSingleton.h"
#include "data/KTDataManagerModel.h"
#include "data/PlayerDAO.h"
#include "platform/core/Forward.h"
#include "platform/core/Result.h"
#include "platform/core/Routine.h"

namespace Lark {

class ConsistencyToken;

class KTDataManager : public KTSingleton<KTDataManager> {
 public:
  explicit KTDataManager(std::string data_dir);
  ~KTDataManager();

  KTDataManagerModel& Model() { return *model_; }

  std::unique_ptr<Lark::PlayerDAO> PlayerHashDAO;
  std::unique_ptr<Lark::PlayerDAO> PlayerDAO;
  std::unique_ptr<Lark::PlayerDAO> PlayerDataMigrationDAO;
  std::unique_ptr<Lark::PlayerDAO> PlayerStoryDAO;
  std::unique_ptr<Lark::PlayerDAO> PlayerStoryStateDAO;
  std::unique_ptr<Lark::PlayerDAO> PlayerAnnounceEntityDAO;
  std::unique_ptr<Lark::PlayerDAO> PlayerStorySelectEntityDAO;
  std::unique_ptr<Lark::PlayerDAO> PlayerStoryReadDAO;

  // Creates the player DAOs, sets up their tables and loads player_info with its user ID.
  // False when a table could not be set up (logged).
  bool InitPlayerDAO();
  // The same as a routine: a table set-up that takes long (the first start's, committed table
  // by table) goes on in the next frame.
  plat::Routine InitPlayerDAOAsync(bool* ok);
  // Opens the database on a worker, so that its key derivation costs no frame; the next
  // operation finds it open. Nothing happens when it is open or opening, or while a data
  // transfer's import waits to be completed (its recovery must see the files first), or, unless
  // `create`, when there is no database yet (a player who never started has none).
  void PrepareDatabase(bool create = false);
  // Waits for the open PrepareDatabase started (starting one, creating the file, when none was).
  plat::Routine WaitForDatabase();
  bool IsPlayerDAOInitialized() const;
  // The shared reader, pointed at `TableName`.
  BaseDAO& GetBaseDAO(const std::string& TableName);

  template <typename T>
  bool GetEntityData(int64_t id, EntityObserver<T>& observer, const std::string& tableName);
  template <typename T>
  bool GetEntityData(int64_t id, std::optional<T>& out, const std::string& tableName);
  template <typename T>
  bool GetAllEntityDataList(std::vector<T>& list, const std::string& tableName);
  template <typename T>
  bool GetAllPlayerEntityDataList(EntityCollectionObserver<T>& collection,
                                  const std::string& tableName);

  // Runs the checked writes of `writes` (0 when all succeeded) as one transaction with the token
  // renewal inside it: all of them and the new token, or nothing.
  int WriteInOneTransaction(const std::function<int()>& writes);

  // Before the database file is copied or replaced, and when the application quits; a master
  // write under way on a worker is waited for.
  void CloseDatabase();
  void WaitForMasterWrite();
  const std::string& DataDir() const { return data_dir_; }
  sql::Connection& Connection() { return *context_->connection; }
  const ConsistencyToken* Token() const { return context_->token.get(); }

  // The master download and the end of the start-up (KTDataManagerMaster.cpp).
  // Copies the packaged "Data/Data.bytes" into the data directory; false when it is missing.
  plat::Routine CopyDataFile(bool* ok = nullptr);
  plat::Routine GetMasterDataAsync(bool shouldLoadNextmaster, bool shouldCheckForceUpdate);
  plat::Routine GetVersionMasterDataAsync();
  // Replaces the master tables (drop, create, fill) in one transaction: all of them or none. The
  // rows are written on a worker with a connection of its own while frames go on; the
  // consistency check before and the token renewal after run here, as for any checked write.
  plat::Routine ReplaceMasterTables(std::vector<TableContents> tables, plat::Result<void>* out);
  struct MasterWrite;       // what the worker hands back
  struct MasterConnection;  // the workers' connection
  // Starts the download of one archive other than the version archive.
  void GetMasterDataAsync(int type);
  bool ShouldUpdateMasterVersion(int type);
  bool UpdateMasterIfNeeded(bool updateMaster);
  void GetNextMasterDataAsync();
  void InitData();
  // The archive addresses under the configured master CDN base; "" for other types.
  static std::string GetDownloadURL(int type);
  // Runs the data manager's own routines (downloads started from callbacks and retries).
  plat::RoutineRunner& Routines();
  // Each archive request's time-out; tests shorten it.
  double MasterTimeoutSeconds = 30;
  // How many downloads of each archive were requested (tests, benchmarks).
  int DownloadCount(int type) const;

 private:
  struct MasterSync;
  struct MasterSyncDeleter {
    void operator()(MasterSync* m) const;
  };
  MasterSync& Sync();
  void OnMasterDownloadError();
  bool OnParseEnd(int type);
  plat::Routine DownloadAndParse(int type, bool* ok);
  plat::Routine DoInitData();
  // The parts of InitPlayerDAO: before the tables, one step per table, after them.
  bool BeginPlayerDAO();
  std::vector<std::function<int()>> PlayerTableSteps();
  bool FinishPlayerDAO(bool imported, int rc);
  std::shared_ptr<bool> opening_;  // set while PrepareDatabase's open is under way
  // The master write on a worker; CloseDatabase waits for it, so no copy of the file is torn.
  std::shared_ptr<plat::Async<MasterWrite>> master_write_;
  std::shared_ptr<MasterConnection> master_connection_;
  void CloseMasterConnection();
  std::unique_ptr<MasterSync, MasterSyncDeleter> sync_;

  void LogLoadFailure(const std::string& table) const;

  std::string data_dir_;
  std::shared_ptr<DataContext> context_;
  std::unique_ptr<KTDataManagerModel> model_;
  std::unique_ptr<BaseDAO> base_dao_;
};

// The accessors of the game: KD::I() the data manager (made on first use), KD::M() its cache.
struct KD {
  static KTDataManager& I();
  static KTDataManagerModel& M() { return I().Model(); }
};

template <typename T>
bool KTDataManager::GetEntityData(int64_t id, EntityObserver<T>& observer,
                                  const std::string& tableName) {
  DataTable t = GetBaseDAO(tableName).GetDataById(id);
  if (t.Rows.empty()) return false;
  auto e = KTDataManagerModel::ConvertToEntity<T>(t.Rows.front());
  if (!e) {
    LogLoadFailure(tableName);
    return false;
  }
  observer.SetValue(std::move(*e));
  return true;
}

template <typename T>
bool KTDataManager::GetEntityData(int64_t id, std::optional<T>& out, const std::string& tableName) {
  DataTable t = GetBaseDAO(tableName).GetDataById(id);
  if (t.Rows.empty()) return false;
  auto e = KTDataManagerModel::ConvertToEntity<T>(t.Rows.front());
  if (!e) {
    LogLoadFailure(tableName);
    return false;
  }
  out = std::move(e);
  return true;
}

template <typename T>
bool KTDataManager::GetAllEntityDataList(std::vector<T>& list, const std::string& tableName) {
  DataTable t = GetBaseDAO(tableName).GetAllData();
  for (const DataRow& row : t.Rows) {
    auto e = KTDataManagerModel::ConvertToEntity<T>(row);
    if (!e) {
      LogLoadFailure(tableName);
      return false;
    }
    list.push_back(std::move(*e));
  }
  return true;
}

template <typename T>
bool KTDataManager::GetAllPlayerEntityDataList(EntityCollectionObserver<T>& collection,
                                               const std::string& tableName) {
  DataTable t = GetBaseDAO(tableName).GetAllData();
  std::vector<T> live;
  bool ok = true;
  for (const DataRow& row : t.Rows) {
    auto e = KTDataManagerModel::ConvertToEntity<T>(row);
    if (!e) {
      LogLoadFailure(tableName);
      ok = false;
      break;
    }
    if (e->Index() > collection.CurrentMaxIndex) collection.CurrentMaxIndex = e->Index();
    if (e->LogicallyDeleted()) continue;
    live.push_back(std::move(*e));
  }
  collection.SetCache(live);
  return ok;
}

}  // namespace Lark
