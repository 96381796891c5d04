/*
 * Carries the saves of the in-memory player tables to their DAOs, all reached through the owner,
 * and compares the local game version with the master one. A single-table save returns 0 when its
 * owner or DAO is absent, so 0 means nothing failed, not that something was written.
 * SavePlayerData instead groups five tables into one transaction, and the DAOs skip those not
 * touched since the last save.
 */
#include "data/KTDataManagerModel.h"

#include "data/KTDataManager.h"

namespace Lark {

// Type is compared whole, not as a bit mask: Version and Game combined (3) gives false. Equal
// versions are not old: local 4 against master 4 is false, 3 against 4 is true.
bool KTDataManagerModel::IsLocalVersionOld(int type) const {
  if (type != Game || !VersionEntity) return false;
  return PlayerEntity.Peek().GameVersion < VersionEntity->GameVersion;
}

int KTDataManagerModel::SavePlayerEntity() {
  if (!owner_ || !owner_->PlayerDAO) return 0;
  return owner_->PlayerDAO->UpdateDataByPlayerEntity(1, PlayerEntity);
}

// Leaves out PlayerAnnounceList and PlayerDataMigrationEntity; those reach the database only
// through their own save methods.
int KTDataManagerModel::SavePlayerData() {
  if (!owner_ || !owner_->IsPlayerDAOInitialized()) return 0;
  auto& o = *owner_;
  // The select and read lists count only while their DAOs exist; otherwise a touched list with
  // nowhere to go would open a transaction on each call.
  const bool touched =
      PlayerEntity.AccessedAfterSave() || PlayerStoryList.AccessedAfterSave() ||
      PlayerStoryStateList.AccessedAfterSave() ||
      (o.PlayerStorySelectEntityDAO && PlayerStorySelectList.AccessedAfterSave()) ||
      (o.PlayerStoryReadDAO && PlayerStoryReadList.AccessedAfterSave());
  if (!touched) return 0;
  // One transaction for every table, so a failure leaves all of them (and the token) as they were
  // and keeps every mark for the next save.
  return o.WriteInOneTransaction([&] {
    // The chain stops at the first failing table, so later ones are not attempted.
    if (o.PlayerDAO->UpdateDataByPlayerEntity(1, PlayerEntity) != 0 ||
        o.PlayerStoryDAO->UpdateDataByPlayerEntityList(PlayerStoryList, false) != 0 ||
        o.PlayerStoryStateDAO->UpdateDataByPlayerEntityList(PlayerStoryStateList, false) != 0) {
      return 1;
    }
    if (o.PlayerStorySelectEntityDAO && o.PlayerStorySelectEntityDAO->UpdateDataByPlayerEntityList(
                                            PlayerStorySelectList, false) != 0) {
      return 1;
    }
    if (o.PlayerStoryReadDAO &&
        o.PlayerStoryReadDAO->UpdateDataByPlayerEntityList(PlayerStoryReadList, false) != 0) {
      return 1;
    }
    return 0;
  });
}

// With isDrop the table is dropped and rewritten from memory, but an untouched list still writes
// nothing.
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

// This entity is a plain optional without an access mark, so each call with a value writes row 1,
// changed or not.
int KTDataManagerModel::SavePlayerDataMigrationEntity() {
  if (!owner_ || !owner_->PlayerDataMigrationDAO || !PlayerDataMigrationEntity) return 0;
  return owner_->PlayerDataMigrationDAO->UpdateDataByEntity(1, *PlayerDataMigrationEntity);
}

}  // namespace Lark
