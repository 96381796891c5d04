#include "migration/MigrationViews.h"

#include "migration/DataMigrationPresenter.h"
#include "migration/MigrationCheckBox.h"
#include "migration/PopupDataMigration.h"
#include "platform/ui/Templates.h"

namespace Lark {

namespace {
template <typename T>
void Add() {
  plat::ui::Templates::RegisterBehaviour<T>(T::kTypeName);
}
}  // namespace

void RegisterMigrationViews() {
  Add<DataMigrationPresenter>();
  Add<DataMigrationBaseAnimator>();
  Add<PopupDataMigrationBase>();
  Add<PopupDataMigration>();
  Add<MigrationCheckBox>();
}

}  // namespace Lark
