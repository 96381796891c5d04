/*
 * Guards the way into the transfer scene and hands the data layer its transfer hooks. Opening
 * passes three gates in order, each started from the callback of the one before: the parameter
 * switch, the check for moved data, and the lookup of this device's own backup.
 */
#include "migration/DataMigrationEntry.h"

#include "app/KTGameManager.h"
#include "app/SceneLoader.h"
#include "common/GlobalWord.h"
#include "data/DataHost.h"
#include "migration/DataMigrationData.h"
#include "migration/DataMigrationManager.h"
#include "migration/LocalDatabase.h"
#include "outgame/popup/CommonPopup.h"

namespace Lark {

void OpenDataMigration() {
  auto& dmm = DataMigrationManager::I();
  if (!dmm.CanMigrate()) {
    CommonSPopup::Show(PopButtonType::SingleButton,
                       KM::I().GetWord("migration_limited_warning_title"),
                       KM::I().GetWord("migration_limited_warning_text"), GlobalWord::Close);
    return;
  }
  KM::I().ConfirmMigrationFinished([] {
    // A device without a migration ID gets Success here at once, without a request.
    DataMigrationManager::I().ValidateStorageSelfMigrationData([](MigrationResult r) {
      if (!IsResultSucceeded(r)) {
        KM::I().ShowNetworkErrorPop({});
        return;
      }
      LarkSceneLoader::Load(SceneDef::DataMigration);
    });
  });
}

void WireMigrationIntoData() {
  auto& h = DataHost::I();
  h.RecoverPendingImport = [] { return LocalDatabase::RecoverPendingImport(); };
  h.HasPendingImport = [] { return LocalDatabase::HasPendingImport(); };
  // The player's entries are applied before FinishImport, the same order as in DataReset.
  h.ImportOpened = [] {
    DataMigrationManager::ApplyImportedPlayer();
    LocalDatabase::FinishImport();
  };
  h.ConfirmMigrationAndBackUp = [](std::function<void()> done) {
    // A yes marks the record, so the flag below is the answer.
    DataMigrationManager::I().ConfirmMigrationFinished([done](bool) {
      if (DataMigrationData::IsFinished()) {
        done();
        return;
      }
      // done runs whether the backup is skipped, succeeds or fails.
      DataMigrationManager::I().AutoBackupIfPossible(done);
    });
  };
}

}  // namespace Lark
