/*
 * Fills one row of the confirmation list and fits its height to the wrapped text, leaving the
 * result in Height for the popup to add up.
 */
#include "migration/MigrationCheckBox.h"

#include "migration/PopupDataMigration.h"
#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Node.h"

namespace Lark {

void MigrationCheckBox::Bind(plat::ui::Fields& f) {
  f.Ref("CheckBoxToggle", CheckBoxToggle);
  f.Ref("ItemText", ItemText);
}

void MigrationCheckBox::Init(const std::string& itemString) {
  Transform = &GetNode();
  if (ItemText) {
    const float before = PreferredTextHeight(*ItemText);
    ItemText->text = itemString;
    const float after = PreferredTextHeight(*ItemText);
    // Adding only the difference keeps the row's margins around the text.
    ItemText->GetNode().Transform().size.y += after - before;
    Transform->Transform().size.y += after - before;
  }
  Height = Transform->Transform().size.y;
}

}  // namespace Lark
