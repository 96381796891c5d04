/*
 * Builds the data manager around one shared DataContext: the connection, the consistency token,
 * the entity cache and the DAOs hang on it. Start-up may open the keyed database on a worker
 * through PrepareDatabase. InitPlayerDAO or its frame-spreading twin then runs the same three
 * parts: recover an import and create the DAOs, set up the tables in order, load player_info.
 * Closing works in reverse, with the token dropped before the connections in the destructor.
 */
#include "data/KTDataManager.h"

#include <chrono>
#include <filesystem>

#include "data/ConsistencyToken.h"
#include "data/DataHost.h"
#include "data/LarkStoreParam.h"
#include "data/SaveTransaction.h"
#include "data/SecureStoreUtility.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/RoutineRunner.h"
#include "platform/core/WorkerPool.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Device.h"

namespace Lark {

namespace {

// Built outside the coroutine: lambdas inside a co_await expression are miscompiled by GCC 12.
plat::Async<sql::OpenedDatabase> OpenOnPool(plat::WorkerPool& pool, std::string path,
                                            std::string key) {
  // The lambda is mutable so that the key can be moved out of its capture; in a const lambda
  // std::move would copy it.
  return pool.Run([path = std::move(path), key = std::move(key)]() mutable {
    try {
      return sql::OpenKeyed(path, std::move(key), true);
    } catch (...) {
      // An exception becomes an ordinary failed result with rc 1, so the waiting routine gets a
      // value and goes on to clear its opening flag.
      sql::OpenedDatabase failed;
      failed.rc = 1;
      return failed;
    }
  });
}

// Waits until the flag is cleared (kept alive by the wait, which may outlive its owner's field).
auto UntilCleared(std::shared_ptr<bool> flag) {
  return plat::Until([flag = std::move(flag)] { return !*flag; });
}

}  // namespace

// Members are initialised in the header's order, not this list's: data_dir_ must stay declared
// before context_, whose database path is built from it.
KTDataManager::KTDataManager(std::string data_dir)
    : data_dir_(std::move(data_dir)),
      context_(std::make_shared<DataContext>(
          (std::filesystem::path(data_dir_) / AbstractDAO::Define::DB_NAME).string(),
          [] { return SecureStoreUtility::GetDBKey(); })),
      model_(std::make_unique<KTDataManagerModel>(this)),
      base_dao_(std::make_unique<BaseDAO>(context_, TableKind::Master)) {
  // Both callbacks capture this, so the token must not be used once the manager is gone. The first
  // gives null while no hash entity is loaded; the second reports failure (1) until BeginPlayerDAO
  // has made PlayerHashDAO.
  context_->token = std::make_shared<ConsistencyToken>(
      [this]() -> PlayerHashEntity* {
        auto& h = model_->PlayerHashEntity;
        return h ? &*h : nullptr;
      },
      [this](const PlayerHashEntity& e) {
        return PlayerHashDAO ? PlayerHashDAO->UpdateDataByEntity(1, e) : 1;
      });
  // Nothing writes here yet: what a killed writer left beside the database, the key-value files
  // and the packaged data file, or of the master archive in the cache, goes now.
  int stale = plat::os::RemoveStaleTemporaries(data_dir_);
  if (auto* dev = plat::os::Current()) stale += plat::os::RemoveStaleTemporaries(dev->CacheDir());
  if (stale > 0) plat::log::Info("data: removed " + std::to_string(stale) + " stale temporaries");
}

KTDataManager::~KTDataManager() {
  // Renewals still queued find the token gone and do nothing.
  context_->token.reset();
  CloseDatabase();
}

// The worker's connection goes first: closing it blocks until a master write under way has ended.
void KTDataManager::CloseDatabase() {
  CloseMasterConnection();
  context_->connection->Close();
}

// A failed Begin runs no writes, and a non-zero result from them leaves before Commit.
int KTDataManager::WriteInOneTransaction(const std::function<int()>& writes) {
  SaveTransaction save(*context_);
  if (save.Begin() != 0) return 1;
  if (writes() != 0) return 1;
  return save.Commit();
}

// One reader serves all callers. A reference kept from a call for table A reads table B after a
// call for B, so finish with it before asking again.
BaseDAO& KTDataManager::GetBaseDAO(const std::string& TableName) {
  base_dao_->TableName = TableName;
  return *base_dao_;
}

// True means that these DAOs exist, not that their tables were set up or loaded.
bool KTDataManager::IsPlayerDAOInitialized() const {
  return PlayerHashDAO && PlayerDAO && PlayerDataMigrationDAO && PlayerStoryDAO &&
         PlayerStoryStateDAO;
}

void KTDataManager::LogLoadFailure(const std::string& table) const {
  plat::log::Error("初期化失敗。" + table + "のデータを確認してください");
}

// Returns whether a pending import was recovered, not whether set-up worked; FinishPlayerDAO needs
// it for ImportOpened.
bool KTDataManager::BeginPlayerDAO() {
  // A data transfer cut short is completed (or rolled back) before the file is opened.
  const bool imported = [] {
    auto& host = DataHost::I();
    return host.RecoverPendingImport && host.RecoverPendingImport();
  }();
  auto make = [&] { return std::make_unique<Lark::PlayerDAO>(context_, model_.get()); };
  PlayerHashDAO = make();
  PlayerDAO = make();
  PlayerDataMigrationDAO = make();
  PlayerStoryDAO = make();
  PlayerStoryStateDAO = make();
  PlayerAnnounceEntityDAO = make();
  PlayerStorySelectEntityDAO = make();
  PlayerStoryReadDAO = make();

  auto store = SecureStoreUtility::Store();
  // Only a missing tag gets its default, so a value stored by an earlier run survives.
  if (!store.Exists(AbstractDAO::Define::DB_HASH_TAG)) {
    (void)store.SetString(AbstractDAO::Define::DB_HASH_TAG, "");
  }
  if (!store.Exists(AbstractDAO::Define::DB_MISUSE_TAG)) {
    (void)store.SetInt(AbstractDAO::Define::DB_MISUSE_TAG, 0);
  }
  return imported;
}

// The steps dereference the DAO pointers, so BeginPlayerDAO must run first. Each returns 0 on
// success.
std::vector<std::function<int()>> KTDataManager::PlayerTableSteps() {
  return {
      [this] { return PlayerHashDAO->InitPlayerDAO<PlayerHashEntity>(); },
      [this] { return PlayerDAO->InitPlayerDAO<PlayerEntity>(); },
      [this] { return PlayerDataMigrationDAO->InitPlayerDAO<PlayerDataMigrationEntity>(); },
      [this] { return PlayerStoryDAO->InitPlayerDAO<PlayerStoryEntity>(); },
      [this] { return PlayerStoryStateDAO->InitPlayerDAO<PlayerStoryStateEntity>(); },
      [this] { return PlayerAnnounceEntityDAO->InitPlayerDAO<PlayerAnnounceEntity>(); },
      [this] { return PlayerStorySelectEntityDAO->InitPlayerDAO<PlayerStorySelectEntity>(); },
      [this] { return PlayerStoryReadDAO->InitPlayerDAO<PlayerStoryReadEntity>(); },
  };
}

// An unreadable player row ends here at once. A failed table (rc not 0) still gets the user ID
// filled in and ImportOpened called, and only then returns false.
bool KTDataManager::FinishPlayerDAO(bool imported, int rc) {
  if (!GetEntityData(1, model_->PlayerEntity, PlayerEntity::TableName)) {
    plat::log::Error("database: player_info has no readable row 1");
    return false;
  }
  const std::string& stored = model_->PlayerEntity.Peek().UserId;
  // Both an empty ID and "0" count as unset; if the store has none either, the entity stays as it
  // is.
  if (stored.empty() || stored == "0") {
    std::string id = LarkStoreParam::UserID();
    if (!id.empty()) {
      model_->PlayerEntity.Value().UserId = id;
      (void)model_->SavePlayerEntity();  // logged; the next save writes it again
    }
  }
  if (auto& host = DataHost::I(); imported && host.ImportOpened) host.ImportOpened();
  return rc == 0;
}

bool KTDataManager::InitPlayerDAO() {
  const bool imported = BeginPlayerDAO();
  int rc = 0;
  // A failure does not stop later tables: results 0, 1, 0 combine to 1.
  for (const auto& step : PlayerTableSteps()) rc |= step();
  return FinishPlayerDAO(imported, rc);
}

plat::Routine KTDataManager::InitPlayerDAOAsync(bool* ok) {
  *ok = false;
  using Clock = std::chrono::steady_clock;
  // Past this much of a frame, the next table waits for the next frame.
  constexpr auto kFrameBudget = std::chrono::milliseconds(8);
  auto frame_start = Clock::now();
  bool imported;
  imported = BeginPlayerDAO();
  int rc = 0;
  for (const auto& step : PlayerTableSteps()) {
    // Checked between tables, so one table is never split. If BeginPlayerDAO takes 1 ms and each
    // table 5 ms, the checks see 1, 6 and 11 ms, and the third table waits for the next frame.
    if (Clock::now() - frame_start > kFrameBudget) {
      co_await plat::NextFrame();
      frame_start = Clock::now();
    }
    rc |= step();
  }
  if (Clock::now() - frame_start > kFrameBudget) co_await plat::NextFrame();
  *ok = FinishPlayerDAO(imported, rc);
}

void KTDataManager::PrepareDatabase(bool create) {
  sql::Connection& c = *context_->connection;
  if (c.IsOpen() || opening_) return;
  if (std::error_code ec; !create && !std::filesystem::exists(c.Path(), ec)) return;
  if (auto& host = DataHost::I(); host.HasPendingImport && host.HasPendingImport()) return;
  auto* engine = plat::Engine::Current();
  std::string key = c.Key();
  if (!engine || key.empty()) return;  // the first operation opens it, and logs why not
  opening_ = std::make_shared<bool>(true);
  // Everything is passed as a parameter, which the coroutine keeps; captures would die with the
  // closure at the end of this statement.
  Routines().Start([](KTDataManager* self, plat::Engine* engine, std::string path, std::string key,
                      std::shared_ptr<bool> opening) -> plat::Routine {
    const uint64_t generation = self->context_->connection->Generation();
    auto job = OpenOnPool(engine->Workers(), std::move(path), std::move(key));
    sql::OpenedDatabase opened = co_await job;
    // A failed open is left to the first operation, which opens again and logs why.
    (void)self->context_->connection->Adopt(std::move(opened), generation);
    *opening = false;
    // The flag is cleared before the field is dropped: WaitForDatabase polls its own copy, and a
    // reset alone would leave it waiting forever.
    self->opening_.reset();
  }(this, engine, c.Path(), std::move(key), opening_));
}

// Ends at once when the database is open or no open could be started, so its end does not prove
// that the database is open.
plat::Routine KTDataManager::WaitForDatabase() {
  PrepareDatabase(true);
  if (!opening_) co_return;
  auto opened = UntilCleared(opening_);
  co_await opened;
}

// A manager adopted earlier is used with the directory it was given.
KTDataManager& KD::I() {
  if (auto* dm = KTDataManager::Instance()) return *dm;
  return *KTDataManager::Adopt(std::make_unique<KTDataManager>(SecureStoreUtility::DataDir()));
}

}  // namespace Lark
