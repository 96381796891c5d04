// Makes the launch scene's behaviours known to view templates. Call once at start-up.
#pragma once

namespace Lark {
void RegisterStartupViews();
}
