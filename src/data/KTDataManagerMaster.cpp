// The master download of the data manager: the version archive at every start-up, the game
// archive when its version or the application changed, each parsed into the database; then the
// data initialisation that ends the start-up. Every failure (time-out, error status, empty or
// bad content, a table that cannot be written or read) shows the network error popup, and
// closing it starts again from the version archive.
#include <sqlcipher/sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "common/ServerHosts.h"
#include "data/ConsistencyToken.h"
#include "data/DataHost.h"
#include "data/KTDataManager.h"
#include "data/SecureStoreUtility.h"
#include "data/master/KTParseManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/OffFrame.h"
#include "platform/core/RoutineRunner.h"
#include "platform/core/WorkerPool.h"
#include "platform/net/HttpClient.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Device.h"
#include "platform/res/ResourceSource.h"

namespace Lark {

namespace {

// Replaces the archive's master tables in one transaction of the access layer, on a worker.
class DaoTableWriter final : public MasterTableWriter {
 public:
  explicit DaoTableWriter(KTDataManager& dm) : dm_(dm) {}
  plat::Result<void> ReplaceTables(const std::vector<master::TableLists>& tables) override {
    if (tables.empty()) return {};
    BaseDAO& dao = dm_.GetBaseDAO(tables.front().name);
    if (dao.ReplaceTables(tables) != 0) return plat::Fail("the tables could not be replaced");
    return {};
  }
  plat::Routine Write(std::vector<master::TableLists> tables, plat::Result<void>* out) override {
    co_await dm_.ReplaceMasterTables(std::move(tables), out);
  }

 private:
  KTDataManager& dm_;
};

// Enough pages for the tables being rewritten (KiB): a smaller cache spills to the file before
// the commit, which costs time and holds readers off for the rest of the write.
constexpr int kMasterWriteCacheKiB = 128 * 1024;

std::string TempDir() {
  if (auto* dev = plat::os::Current()) return dev->CacheDir();
  return (std::filesystem::temp_directory_path() / "lark").string();
}

}  // namespace

struct KTDataManager::MasterWrite {
  int rc = 1;
  std::vector<plat::log::Held::Line> log;
};

// The workers' own connection, kept for the process so that its key derivation is paid once;
// one write at a time holds it.
struct KTDataManager::MasterConnection {
  MasterConnection(std::string path, std::string key)
      : context(std::make_shared<DataContext>(std::move(path), [key] { return key; })) {}
  std::mutex mutex;
  std::shared_ptr<DataContext> context;
};

namespace {

// The write on the workers' connection. It logs nothing itself: its lines go back to the main
// thread.
KTDataManager::MasterWrite WriteOnWorker(KTDataManager::MasterConnection& c, int64_t max_pages,
                                         const std::vector<TableContents>& tables) {
  plat::log::Held held;
  KTDataManager::MasterWrite out;
  try {
    std::lock_guard lock(c.mutex);
    sql::Connection& connection = *c.context->connection;
    if (connection.Acquire() == 0) {
      sqlite3* db = connection.Handle();
      const std::string cache =
          "PRAGMA cache_size = -" + std::to_string(kMasterWriteCacheKiB) + ";";
      (void)sql::Exec(db, cache.c_str());
      if (max_pages > 0) {
        const std::string limit = "PRAGMA max_page_count = " + std::to_string(max_pages) + ";";
        (void)sql::Exec(db, limit.c_str());
      }
      BaseDAO dao(c.context, TableKind::Master);
      out.rc = dao.ReplaceTables(tables);
      // The pages go back until the next archive.
      (void)sql::Exec(db, "PRAGMA shrink_memory;");
    }
  } catch (const std::exception& e) {
    plat::log::Error(std::string("master data: the write failed: ") + e.what());
    out.rc = 1;
  }
  out.log = held.Take();
  return out;
}

// Built outside the coroutine: lambdas inside a co_await expression are miscompiled by GCC 12.
plat::Async<KTDataManager::MasterWrite> WriteOnPool(
    plat::WorkerPool& pool, std::shared_ptr<KTDataManager::MasterConnection> c, int64_t max_pages,
    std::shared_ptr<const std::vector<TableContents>> tables) {
  return pool.Run([c = std::move(c), max_pages, tables = std::move(tables)]() mutable {
    KTDataManager::MasterWrite wrote = WriteOnWorker(*c, max_pages, *tables);
    // Millions of cells are freed here, not in a frame.
    tables.reset();
    return wrote;
  });
}

}  // namespace

void KTDataManager::CloseMasterConnection() {
  WaitForMasterWrite();
  if (!master_connection_) return;
  std::lock_guard lock(master_connection_->mutex);
  master_connection_->context->connection->Close();
}

plat::Routine KTDataManager::ReplaceMasterTables(std::vector<TableContents> tables,
                                                 plat::Result<void>* out) {
  *out = plat::Fail("the tables could not be replaced");
  if (tables.empty()) {
    *out = {};
    co_return;
  }
  auto* engine = plat::Engine::Current();
  std::string key = context_->connection->Key();
  if (!engine || key.empty()) {
    // Nowhere else to write it (or no key, which the access layer reports).
    if (GetBaseDAO(tables.front().name).ReplaceTables(tables) == 0) *out = {};
    co_return;
  }
  // As a checked write's open: refused after a failed check; the check that finds a mismatch
  // lets its own write go on.
  if (const auto& token = context_->token) {
    if (token->Failed()) {
      plat::log::Error("database: " + tables.front().name +
                       ": refused after a failed consistency check");
      co_return;
    }
    token->Check();
  }
  // A size limit set on the game's connection holds for the writer's too.
  int64_t max_pages = 0;
  if (sqlite3* db = context_->connection->Handle()) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA max_page_count;", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW) {
      max_pages = sqlite3_column_int64(st, 0);
    }
    sqlite3_finalize(st);
  }
  if (!master_connection_)
    master_connection_ =
        std::make_shared<MasterConnection>(context_->connection->Path(), std::move(key));
  auto shared = std::make_shared<const std::vector<TableContents>>(std::move(tables));
  master_write_ = std::make_shared<plat::Async<MasterWrite>>(
      WriteOnPool(engine->Workers(), master_connection_, max_pages, std::move(shared)));
  std::shared_ptr<plat::Async<MasterWrite>> job = master_write_;
  MasterWrite wrote = co_await *job;
  if (master_write_ == job) master_write_.reset();
  plat::log::Replay(wrote.log);
  if (wrote.rc != 0) co_return;
  if (const auto& token = context_->token) token->ScheduleRenewal();
  *out = {};
}

void KTDataManager::WaitForMasterWrite() {
  if (!master_write_) return;
  while (!master_write_->Ready()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

struct KTDataManager::MasterSync {
  plat::RoutineRunner runner;
  bool should_load_next = false;
  bool should_check_force_update = false;
  int version_downloads = 0;
  int game_downloads = 0;
  // Bumped by every new GetMasterDataAsync: an older attempt still waiting ends quietly.
  int attempt = 0;
};

void KTDataManager::MasterSyncDeleter::operator()(MasterSync* m) const {
  delete m;
}

KTDataManager::MasterSync& KTDataManager::Sync() {
  if (!sync_) sync_.reset(new MasterSync());
  return *sync_;
}

plat::RoutineRunner& KTDataManager::Routines() {
  return Sync().runner;
}

int KTDataManager::DownloadCount(int type) const {
  if (!sync_) return 0;
  return type == KTDataManagerModel::Version ? sync_->version_downloads : sync_->game_downloads;
}

std::string KTDataManager::GetDownloadURL(int type) {
  switch (type) {
    case KTDataManagerModel::Version:
      return ServerHosts::Url("/master/prd/version.json.encrypted.zip");
    case KTDataManagerModel::Game:
      return ServerHosts::Url("/master/prd/game.json.encrypted.zip");
    default:
      return {};
  }
}

plat::Routine KTDataManager::CopyDataFile(bool* ok) {
  if (ok) *ok = false;
  std::string package;
  if (auto* dev = plat::os::Current()) package = dev->PackageDir();
  const auto from = std::filesystem::path(package) / "Data" / SecureStoreUtility::kDataFileName;
  auto bytes = plat::res::ReadFile(from.string());
  if (!bytes) {
    plat::log::Error("the packaged data file is missing: " + from.string());
    co_return;
  }
  const auto to = std::filesystem::path(data_dir_) / SecureStoreUtility::kDataFileName;
  // Only a changed file is written, through the atomic writer: a full disk keeps the good copy
  // and with it the database key. Its flushes wait on a worker, not in the frame: nothing reads
  // the file before this routine ends.
  auto copy = [to = to.string(), bytes = std::move(*bytes)]() -> plat::Result<void> {
    if (plat::res::ReadFile(to) == bytes) {
      plat::os::KeepPrivate(to);
      return {};
    }
    return plat::os::WriteFileAtomically(to, bytes);
  };
  auto pending = plat::RunOffFrame(std::move(copy));
  plat::Result<void> wrote = co_await pending;
  if (!wrote) {
    plat::log::Error("the packaged data file could not be copied: " + wrote.error());
    co_return;
  }
  if (ok) *ok = true;
  co_await plat::NextFrame();
}

plat::Routine KTDataManager::DownloadAndParse(int type, bool* ok) {
  *ok = false;
  auto* http = plat::net::HttpClient::Current();
  if (!http) {
    plat::log::Error("master download: no HTTP client");
    co_return;
  }
  (type == KTDataManagerModel::Version ? Sync().version_downloads : Sync().game_downloads)++;
  plat::net::Request req;
  req.url = GetDownloadURL(type);
  req.connect_timeout = MasterTimeoutSeconds;
  req.total_timeout = MasterTimeoutSeconds;
  // The handle lives in this routine: destroying the manager cancels the transfer.
  plat::net::RequestHandle handle = http->Send(std::move(req));
  co_await plat::Until([&handle] { return handle.Done(); });
  plat::net::Response res = handle.TakeResponse();
  if (!res.ok()) {
    plat::log::Error("master download of " + GetDownloadURL(type) + " failed: " + res.error);
    co_return;
  }
  if (res.body.empty()) {
    plat::log::Error("master download of " + GetDownloadURL(type) + " returned no content");
    co_return;
  }
  auto unzip = KTParseManager::GetUnzipDataAsync(std::move(res.body), TempDir());
  auto text = co_await unzip;
  if (!text) {
    plat::log::Error("master archive: " + text.error());
    co_return;
  }
  DaoTableWriter writer(*this);
  bool parsed = false;
  co_await KTParseManager::StartParseData(
      static_cast<DownloadTypes>(type), std::move(*text), writer,
      [&parsed](DownloadTypes, const plat::Result<void>& r) { parsed = r.ok(); });
  if (!parsed) co_return;
  *ok = OnParseEnd(type);
}

bool KTDataManager::OnParseEnd(int type) {
  auto& m = Model();
  if (type == KTDataManagerModel::Version) {
    m.VersionEntity.reset();
    if (!GetEntityData(1, m.VersionEntity, VersionEntity::TableName)) {
      plat::log::Error("master data: version_info has no readable row 1");
      return false;
    }
    return true;
  }
  // Only now, with every table of the archive committed, does the game master count as current.
  m.SetReady(type);
  if (type == KTDataManagerModel::Game && m.VersionEntity)
    m.PlayerEntity.Value().GameVersion = m.VersionEntity->GameVersion;
  return true;
}

plat::Routine KTDataManager::GetMasterDataAsync(bool shouldLoadNextmaster,
                                                bool shouldCheckForceUpdate) {
  auto& s = Sync();
  s.should_load_next = shouldLoadNextmaster;
  s.should_check_force_update = shouldCheckForceUpdate;
  const int attempt = ++s.attempt;
  Model().ReadyFlag = 0;
  bool ok = false;
  co_await DownloadAndParse(KTDataManagerModel::Version, &ok);
  if (attempt != Sync().attempt) co_return;
  if (!ok) {
    OnMasterDownloadError();
    co_return;
  }
  if (shouldLoadNextmaster) GetNextMasterDataAsync();
}

plat::Routine KTDataManager::GetVersionMasterDataAsync() {
  return GetMasterDataAsync(false, false);
}

void KTDataManager::GetMasterDataAsync(int type) {
  if (GetDownloadURL(type).empty()) return;
  const int attempt = Sync().attempt;
  Routines().Start([](KTDataManager* self, int type, int attempt) -> plat::Routine {
    bool ok = false;
    co_await self->DownloadAndParse(type, &ok);
    if (attempt != self->Sync().attempt) co_return;
    if (!ok) {
      self->OnMasterDownloadError();
      co_return;
    }
    self->GetNextMasterDataAsync();
  }(this, type, attempt));
}

bool KTDataManager::ShouldUpdateMasterVersion(int type) {
  auto& m = Model();
  if (m.IsReady(type)) return false;
  const bool every_time = m.VersionEntity && m.VersionEntity->EveryTimeUpdate == 1;
  auto& host = DataHost::I();
  const bool app_updated = host.IsAppVersionUp && host.IsAppVersionUp();
  return app_updated || m.IsLocalVersionOld(type) || every_time;
}

bool KTDataManager::UpdateMasterIfNeeded(bool updateMaster) {
  const bool r = ShouldUpdateMasterVersion(KTDataManagerModel::Game);
  if (r && updateMaster) GetMasterDataAsync(KTDataManagerModel::Game);
  return r;
}

void KTDataManager::GetNextMasterDataAsync() {
  if (!UpdateMasterIfNeeded(true)) InitData();
}

void KTDataManager::InitData() {
  auto& host = DataHost::I();
  if (host.HasMasterCache && host.HasMasterCache()) return;
  Routines().Start(DoInitData());
}

plat::Routine KTDataManager::DoInitData() {
  if (auto& host = DataHost::I(); host.InitGame && !host.InitGame()) {
    // A table the readers cannot take: fetch the game master again on the retry.
    Model().PlayerEntity.Value().GameVersion = 0;
    OnMasterDownloadError();
    co_return;
  }
  if (auto& host = DataHost::I(); host.ConfirmMigrationAndBackUp) {
    bool done = false;
    host.ConfirmMigrationAndBackUp([&done] { done = true; });
    co_await plat::Until([&done] { return done; });
  }
  co_await plat::NextFrame();
  if (auto& host = DataHost::I(); host.CompleteInitialization) host.CompleteInitialization();
}

void KTDataManager::OnMasterDownloadError() {
  auto& host = DataHost::I();
  if (!host.ShowNetworkErrorPop) {
    plat::log::Error("master data: the download failed and nothing can offer a retry");
    return;
  }
  host.ShowNetworkErrorPop([this] {
    auto& s = Sync();
    Routines().Start(GetMasterDataAsync(s.should_load_next, s.should_check_force_update));
  });
}

}  // namespace Lark
