// The four services of the game rules, made together in the game manager's order (characters,
// player, story progress, tutorial) and owned by it. The game manager puts them into the Service
// table beside its other services and runs AtStartUp once they all exist.
#pragma once

#include <memory>

#include "common/Service.h"
#include "game/CharaService.h"
#include "game/GameContext.h"
#include "game/PlayerService.h"
#include "game/StoryProgressService.h"
#include "game/TutorialService.h"

namespace Lark {

struct GameRules {
  // The parameters must be in the cache already (the ending threshold is read here).
  static GameRules Create(const GameContext& context, CharaService::Assets assets = {});

  void FillTable(ServiceTable& table) const;
  // Restores the tutorial's chips and moves an unfinished tutorial back (in that order).
  void AtStartUp();

  std::unique_ptr<CharaService> chara;
  std::unique_ptr<PlayerService> player;
  std::unique_ptr<StoryProgressService> story_progress;
  std::unique_ptr<TutorialService> tutorial;
};

}  // namespace Lark
