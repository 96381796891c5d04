// Makes the popups, widgets and managers of the outgame known to view templates by type name.
// Call once at start-up, before the first view is loaded.
#pragma once

namespace Lark {
void RegisterOutgameViews();
}
