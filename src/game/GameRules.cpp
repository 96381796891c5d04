/*
 * Builds the services in the order of their dependencies and lends plain pointers to the table,
 * which must not be used after this object is gone.
 */
#include "game/GameRules.h"

namespace Lark {

GameRules GameRules::Create(const GameContext& context, CharaService::Assets assets) {
  GameRules r;
  r.chara = std::make_unique<CharaService>(std::move(assets));
  r.player = std::make_unique<PlayerService>(context);
  // The services passed by reference live on the heap, so moving r leaves them in place.
  r.story_progress = std::make_unique<StoryProgressService>(context, *r.chara, *r.player);
  r.tutorial = std::make_unique<TutorialService>(context, *r.player);
  return r;
}

void GameRules::FillTable(ServiceTable& table) const {
  table.chara = chara.get();
  table.player = player.get();
  table.story_progress = story_progress.get();
  table.tutorial = tutorial.get();
}

void GameRules::AtStartUp() {
  player->InitChipCount();
  tutorial->ResetTutorialIfNeeded();
}

}  // namespace Lark
