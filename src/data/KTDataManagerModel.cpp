#include "data/KTDataManagerModel.h"

#include "data/KTDataManager.h"

namespace Lark {

bool KTDataManagerModel::IsLocalVersionOld(int type) const {
  if (type != Game || !VersionEntity) return false;
  return PlayerEntity.Peek().GameVersion < VersionEntity->GameVersion;
}

int KTDataManagerModel::SavePlayerEntity() {
  if (!owner_ || !owner_->PlayerDAO) return 0;
  return owner_->PlayerDAO->UpdateDataByPlayerEntity(1, PlayerEntity);
}

int KTDataManagerModel::SavePlayerData() {
  if (!owner_ || !owner_->IsPlayerDAOInitialized()) return 0;
  int rc = 0;
  rc |= owner_->PlayerDAO->UpdateDataByPlayerEntity(1, PlayerEntity);
  rc |= owner_->PlayerStoryDAO->UpdateDataByPlayerEntityList(PlayerStoryList, false);
  rc |= owner_->PlayerStoryStateDAO->UpdateDataByPlayerEntityList(PlayerStoryStateList, false);
  if (owner_->PlayerStorySelectEntityDAO) {
    rc |= owner_->PlayerStorySelectEntityDAO->UpdateDataByPlayerEntityList(PlayerStorySelectList,
                                                                           false);
  }
  if (owner_->PlayerStoryReadDAO) {
    rc |= owner_->PlayerStoryReadDAO->UpdateDataByPlayerEntityList(PlayerStoryReadList, false);
  }
  return rc;
}

int KTDataManagerModel::SavePlayerStoryList(bool isDrop) {
  if (!owner_ || !owner_->PlayerStoryDAO) return 0;
  return owner_->PlayerStoryDAO->UpdateDataByPlayerEntityList(PlayerStoryList, isDrop);
}

int KTDataManagerModel::SavePlayerStoryStateList() {
  if (!owner_ || !owner_->PlayerStoryStateDAO) return 0;
  return owner_->PlayerStoryStateDAO->UpdateDataByPlayerEntityList(PlayerStoryStateList, false);
}

int KTDataManagerModel::SavePlayerAnnounceList() {
  if (!owner_ || !owner_->PlayerAnnounceEntityDAO) return 0;
  return owner_->PlayerAnnounceEntityDAO->UpdateDataByPlayerEntityList(PlayerAnnounceList, false);
}

int KTDataManagerModel::SavePlayerStorySelectList() {
  if (!owner_ || !owner_->PlayerStorySelectEntityDAO) return 0;
  return owner_->PlayerStorySelectEntityDAO->UpdateDataByPlayerEntityList(PlayerStorySelectList,
                                                                          false);
}

int KTDataManagerModel::SavePlayerStoryReadList() {
  if (!owner_ || !owner_->PlayerStoryReadDAO) return 0;
  return owner_->PlayerStoryReadDAO->UpdateDataByPlayerEntityList(PlayerStoryReadList, false);
}

int KTDataManagerModel::SavePlayerDataMigrationEntity() {
  if (!owner_ || !owner_->PlayerDataMigrationDAO || !PlayerDataMigrationEntity) return 0;
  return owner_->PlayerDataMigrationDAO->UpdateDataByEntity(1, *PlayerDataMigrationEntity);
}

}  // namespace Lark
