/*
 * Drops story records whose SceneId is 0, renumbers the others and saves them.
 */
#include "data/PlayerStoryRepair.h"

#include <algorithm>

#include "data/KTDataManager.h"

namespace Lark {

int RepairPlayerStory(KTDataManager& dm) {
  auto& model = dm.Model();
  auto& stories = model.PlayerStoryList;
  const auto& peek = stories.Peek();
  // An empty list also satisfies none_of and returns here unsaved.
  if (std::none_of(peek.begin(), peek.end(),
                   [](const PlayerStoryEntity& e) { return e.SceneId == 0; })) {
    return 0;
  }
  stories.RemoveAll([](const PlayerStoryEntity& e) { return e.SceneId == 0; });
  // Kept ids 2, 5 and 9 become 1, 2 and 3.
  int id = 1;
  for (auto& e : stories.Value()) e.Id = id++;
  int rc = model.SavePlayerStoryList(true);
  if (rc != 0) return rc;
  stories.Clear();
  dm.GetAllPlayerEntityDataList(stories, PlayerStoryEntity::TableName);
  return 0;
}

}  // namespace Lark
