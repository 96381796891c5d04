/*
 * Guards the tutorial phase that PlayerService keeps; no copy is held here, so each check reads
 * the player's current value.
 */
#include "game/TutorialService.h"

#include "common/EventName.h"
#include "data/KTDataManager.h"
#include "game/PlayerService.h"

namespace Lark {

TutorialPhase TutorialService::MainPhase() const {
  return player_.TutorialPhase();
}

void TutorialService::SetMainPhase(TutorialPhase phase) {
  player_.SetTutorialPhase(phase);
}

void TutorialService::ProceedTutorial(TutorialPhase phase) {
  // Phases compare by number, so a late call from an earlier step cannot move the player back, and
  // a repeated Finish sends no second event.
  if (ToInt(MainPhase()) >= ToInt(phase)) return;
  SetMainPhase(phase);
  if (MainPhase() == TutorialPhase::Finish) {
    context_.SendEvent(EventName::FinishedTutorial, EventName::FinishedTutorial, "1");
  }
}

void TutorialService::ResetTutorialIfNeeded() {
  // For example, a player who stopped in Story starts again at Home, and one who stopped in
  // Prologue at None.
  switch (MainPhase()) {
    case TutorialPhase::Finish:
      return;
    case TutorialPhase::None:
    case TutorialPhase::Prologue:
      SetMainPhase(TutorialPhase::None);
      return;
    case TutorialPhase::Home:
    case TutorialPhase::StorySelect:
    case TutorialPhase::Story:
      SetMainPhase(TutorialPhase::Home);
      return;
  }
  // A stored number outside the phases is left as it is.
}

std::vector<const TutorialEntity*> TutorialService::GetTutorialEntityList(
    std::string_view type) const {
  std::vector<const TutorialEntity*> out;
  for (const auto& t : KD::M().TutorialList) {
    // The pointers lead into the master list itself, so they must not outlive its rows.
    if (t.Type == type) out.push_back(&t);
  }
  return out;
}

}  // namespace Lark
