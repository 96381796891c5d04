// The way into the data-transfer scene, the same from the title and from the menu: a popup when
// transfers are off, the finished popup when this device's data has moved, the network error
// popup when its own backup cannot be looked up; otherwise the scene, which returns to the
// scene before it through LarkSceneLoader::Pop().
#pragma once

namespace Lark {

void OpenDataMigration();

// The data layer's hooks into the transfer (data/DataHost.h): an import cut short completed
// before the player file opens, and the finished check and automatic backup before the
// start-up ends.
void WireMigrationIntoData();

}  // namespace Lark
