// Removes broken progress records (scene 0) and renumbers the rest 1..n, rewriting the table in
// one transaction. The collection is reloaded from the table only after the rewrite committed;
// after a failure the repaired records stay in memory, marked for the next save.
#pragma once

namespace Lark {

class KTDataManager;

// 0 when nothing needed repair or the repair was written; non-zero when the rewrite failed.
int RepairPlayerStory(KTDataManager& dm);

}  // namespace Lark
