// Registers the data-transfer scene's behaviours with the view templates.
#pragma once

namespace Lark {

void RegisterMigrationViews();

}  // namespace Lark
