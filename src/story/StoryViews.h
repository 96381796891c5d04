// Makes the story scene's behaviours and popups known to view templates by type name. Call once
// at start-up, before the first view is loaded.
#pragma once

namespace Lark {
void RegisterStoryViews();
}
