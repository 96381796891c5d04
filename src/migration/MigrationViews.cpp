/*
 * Hands the scene's presenter, the popup classes with their bases and the check-box row to the
 * view templates in a single call.
 */
#include "migration/MigrationViews.h"

#include "migration/DataMigrationPresenter.h"
#include "migration/MigrationCheckBox.h"
#include "migration/PopupDataMigration.h"
#include "platform/ui/Templates.h"

namespace Lark {

void RegisterMigrationViews() {
  plat::ui::Templates::RegisterBehaviours<DataMigrationPresenter, DataMigrationBaseAnimator,
                                          PopupDataMigrationBase, PopupDataMigration,
                                          MigrationCheckBox>();
}

}  // namespace Lark
