#include "data/KTDataManager.h"

#include <filesystem>

#include "data/ConsistencyToken.h"
#include "data/DataHost.h"
#include "data/LarkStoreParam.h"
#include "data/SaveTransaction.h"
#include "data/SecureStoreUtility.h"
#include "platform/core/Log.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/Device.h"

namespace Lark {

KTDataManager::KTDataManager(std::string data_dir)
    : data_dir_(std::move(data_dir)),
      context_(std::make_shared<DataContext>(
          (std::filesystem::path(data_dir_) / AbstractDAO::Define::DB_NAME).string(),
          [] { return SecureStoreUtility::GetDBKey(); })),
      model_(std::make_unique<KTDataManagerModel>(this)),
      base_dao_(std::make_unique<BaseDAO>(context_, TableKind::Master)) {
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

void KTDataManager::CloseDatabase() {
  context_->connection->Close();
}

int KTDataManager::WriteInOneTransaction(const std::function<int()>& writes) {
  SaveTransaction save(*context_);
  if (save.Begin() != 0) return 1;
  if (writes() != 0) return 1;
  return save.Commit();
}

BaseDAO& KTDataManager::GetBaseDAO(const std::string& TableName) {
  base_dao_->TableName = TableName;
  return *base_dao_;
}

bool KTDataManager::IsPlayerDAOInitialized() const {
  return PlayerHashDAO && PlayerDAO && PlayerDataMigrationDAO && PlayerStoryDAO &&
         PlayerStoryStateDAO;
}

void KTDataManager::LogLoadFailure(const std::string& table) const {
  plat::log::Error("初期化失敗。" + table + "のデータを確認してください");
}

bool KTDataManager::InitPlayerDAO() {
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
  if (!store.Exists(AbstractDAO::Define::DB_HASH_TAG)) {
    (void)store.SetString(AbstractDAO::Define::DB_HASH_TAG, "");
  }
  if (!store.Exists(AbstractDAO::Define::DB_MISUSE_TAG)) {
    (void)store.SetInt(AbstractDAO::Define::DB_MISUSE_TAG, 0);
  }

  int rc = 0;
  rc |= PlayerHashDAO->InitPlayerDAO<PlayerHashEntity>();
  rc |= PlayerDAO->InitPlayerDAO<PlayerEntity>();
  rc |= PlayerDataMigrationDAO->InitPlayerDAO<PlayerDataMigrationEntity>();
  rc |= PlayerStoryDAO->InitPlayerDAO<PlayerStoryEntity>();
  rc |= PlayerStoryStateDAO->InitPlayerDAO<PlayerStoryStateEntity>();
  rc |= PlayerAnnounceEntityDAO->InitPlayerDAO<PlayerAnnounceEntity>();
  rc |= PlayerStorySelectEntityDAO->InitPlayerDAO<PlayerStorySelectEntity>();
  rc |= PlayerStoryReadDAO->InitPlayerDAO<PlayerStoryReadEntity>();

  if (!GetEntityData(1, model_->PlayerEntity, PlayerEntity::TableName)) {
    plat::log::Error("database: player_info has no readable row 1");
    return false;
  }
  const std::string& stored = model_->PlayerEntity.Peek().UserId;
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

KTDataManager& KD::I() {
  if (auto* dm = KTDataManager::Instance()) return *dm;
  return *KTDataManager::Adopt(std::make_unique<KTDataManager>(SecureStoreUtility::DataDir()));
}

}  // namespace Lark
