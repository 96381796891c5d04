#include "migration/DataMigrationEntry.h"

#include "app/GlobalWord.h"
#include "app/KTGameManager.h"
#include "app/SceneLoader.h"
#include "migration/DataMigrationManager.h"
#include "outgame/popup/CommonPopup.h"
#include "outgame/popup/PopupController.h"

namespace Lark {

void OpenDataMigration() {
  auto& dmm = DataMigrationManager::I();
  if (!dmm.CanMigrate()) {
    auto* pc = PopupController::Instance();
    auto* p = pc ? pc->Create<CommonSPopup>() : nullptr;
    if (!p) return;
    p->Init(PopButtonType::SingleButton, KM::I().GetWord("migration_limited_warning_title"),
            KM::I().GetWord("migration_limited_warning_text"), GlobalWord::Close);
    return;
  }
  KM::I().ConfirmMigrationFinished([] {
    DataMigrationManager::I().ValidateStorageSelfMigrationData([](MigrationResult r) {
      if (!IsResultSucceeded(r)) {
        KM::I().ShowNetworkErrorPop({});
        return;
      }
      LarkSceneLoader::Load(SceneDef::DataMigration);
    });
  });
}

}  // namespace Lark
