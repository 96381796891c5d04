// The tutorial phase: it only moves forward while playing, and start-up moves an unfinished
// tutorial back to the start of its current part.
#pragma once

#include <string_view>
#include <vector>

#include "game/GameContext.h"
#include "game/StoryDefs.h"

namespace Lark {

class PlayerService;
class TutorialEntity;

class TutorialService {
 public:
  TutorialService(GameContext context, PlayerService& player)
      : context_(std::move(context)), player_(player) {}

  TutorialPhase MainPhase() const;
  void SetMainPhase(TutorialPhase phase);
  bool IsFinishTutorial() const { return MainPhase() == TutorialPhase::Finish; }
  // A lower or equal phase changes nothing.
  void ProceedTutorial(TutorialPhase phase);
  void ResetTutorialIfNeeded();
  // The rows of one tutorial part ("Home" or "Story"), in table order.
  std::vector<const TutorialEntity*> GetTutorialEntityList(std::string_view type) const;

 private:
  GameContext context_;
  PlayerService& player_;
};

}  // namespace Lark
