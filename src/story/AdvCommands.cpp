/*
 * Runs the game's scenario commands: Execute acts once through the engine, a service or a popup,
 * and a Wait that returns true holds the story. The title card waits on the engine's clock. The
 * popup commands share a PopupWait with the popup's callback: the callback sets complete, and the
 * next Wait sees it and releases the page. A popup that cannot be created is logged and marked
 * complete at once, so the story does not stall.
 */
#include "story/AdvCommands.h"

#include "app/KTGameManager.h"
#include "common/EventName.h"
#include "common/Service.h"
#include "game/CharaService.h"
#include "game/PlayerService.h"
#include "game/StoryProgressService.h"
#include "game/TutorialService.h"
#include "outgame/chara/SkeletonAnimController.h"
#include "outgame/chara/StoryCharacters.h"
#include "outgame/popup/PopupController.h"
#include "outgame/storyselect/PopupSelectChara.h"
#include "platform/core/Log.h"
#include "platform/vn/ScenarioEngine.h"
#include "platform/vn/StoryView.h"
#include "story/ChangeNamePopup.h"
#include "story/CustomCommandManager.h"
#include "story/StoryCustomUI.h"

namespace Lark {

namespace {

constexpr const char* kLastName = "player_last_name";
constexpr const char* kFirstName = "player_first_name";

// Prefix for log lines: row 12 of sheet "ch1" reads "ch1:12".
std::string Place(const plat::vn::Command& c) {
  return c.Where().sheet + ":" + std::to_string(c.Where().line);
}

// A parameter the scenario does not define reads as empty text.
std::string TextParameter(plat::vn::ScenarioEngine& e, const char* name) {
  auto v = e.GetParameter(name);
  return v ? v->AsText() : std::string();
}

// Null when the engine has no custom interface or one of another type, so callers check the
// result.
StoryCustomUI* CustomUI(plat::vn::ScenarioEngine& e) {
  return dynamic_cast<StoryCustomUI*>(e.GetCustomInterface());
}

// The page waits while a popup of the game is open, so taps do not reach the text behind it.
void HoldPage(plat::vn::ScenarioEngine& e) {
  e.SetWaitingForCommand(true);
}

// Returns what Wait hands to the engine: true keeps holding. The pointer press is cleared before
// the hold ends, so the tap that confirmed the popup does not also act on the page behind it.
bool ReleaseWhenComplete(plat::vn::ScenarioEngine& e, const PopupWait& wait) {
  if (!wait.complete) return true;
  e.ClearPointerDown();
  e.SetWaitingForCommand(false);
  return false;
}

}  // namespace

// The match is exact, so "star" in lower case gives Neet.
PointType ParsePointType(const std::string& text) {
  return text == "Star" ? PointType::Star : PointType::Neet;
}

void AdvCommandAddPoint::Execute(plat::vn::ScenarioEngine&) {
  // Before the player tables are loaded there is nothing to add to.
  if (auto* story = Service::StoryProgress()) {
    story->AddPointIfNeeded(CharaId, ChapterId, Kind, Point);
  }
}

// Nothing here stops the story: an empty layer or motion returns silently, the other failures
// leave a warning naming the row.
void AdvCommandCharaMotion::Execute(plat::vn::ScenarioEngine& e) {
  if (Layer.empty() || Motion.empty()) return;
  // The engine only knows its Presentation; looking up a character's node needs the concrete
  // StoryView.
  auto* view = dynamic_cast<plat::vn::StoryView*>(&e.View());
  if (!view || !view->CharacterNode(Name)) {
    plat::log::Warn(Place(*this) + ": CharaMotion on '" + Name + "', who is not on screen");
    return;
  }
  // A character can be on screen as a plain image, which has a node but no controller, hence the
  // second check.
  auto* controller = StoryCharacters::FindController(*view, Name);
  if (!controller) {
    plat::log::Warn(Place(*this) + ": CharaMotion on '" + Name +
                    "', who is not shown as an animated character");
    return;
  }
  if (auto r = SkeletonAnimController::PlayMotion(controller, Layer, Motion, Name); !r) {
    plat::log::Warn(Place(*this) + ": CharaMotion: " + r.error());
  }
}

void AdvCommandShowTitle::Execute(plat::vn::ScenarioEngine& e) {
  e.RequestTitleCard();
  // Run at engine time 10.0, the card holds until 13.2; Wait lets go as soon as the clock reaches
  // that value.
  end_time_ = e.GetEngineTime() + ANIM_DELAY_TIME;
}

bool AdvCommandShowTitle::Wait(plat::vn::ScenarioEngine& e) {
  return e.GetEngineTime() < end_time_;
}

void AdvCommandShowPopupChangeName::Execute(plat::vn::ScenarioEngine& e) {
  // A fresh wait on every run: a row played again (after a jump back) asks again and holds.
  wait_ = std::make_shared<PopupWait>();
  // The hold starts before the popup exists, so the failure path below must also end in complete:
  // only Wait lifts the hold.
  HoldPage(e);
  auto* pc = PopupController::Instance();
  auto* popup = pc ? pc->Create<ChangeNamePopup>() : nullptr;
  if (!popup) {
    plat::log::Error(Place(*this) + ": the name popup cannot be shown; the story goes on");
    wait_->complete = true;
    return;
  }
  // The last argument picks the single-button layout, which cannot be cancelled, so the wait can
  // only end by confirming.
  popup->Init(Title, TextParameter(e, kLastName), TextParameter(e, kFirstName), true);
  // The popup may outlive the command, and a replayed row replaces wait_. The weak pointer then
  // expires, and an old popup's answer cannot complete the new wait.
  std::weak_ptr<PopupWait> weak = wait_;
  popup->AddListener([weak](const std::string& last, const std::string& first) {
    // Done before the weak pointer is checked, so the player's new name is kept even when the
    // command is gone.
    if (auto* player = Service::Player()) player->ChangeName(last, first);
    auto w = weak.lock();
    if (!w) return;
    if (auto* player = Service::Player()) {
      // Read back from the player service, so the story shows the name as stored rather than as
      // typed.
      w->last_name = player->LastName();
      w->first_name = player->FirstName();
    } else {
      w->last_name = last;
      w->first_name = first;
    }
    w->complete = true;
  });
}

// The parameters are set here and not in the popup's callback, because the callback may run after
// the scenario is gone. A parameter that cannot be set is logged and the page is still released.
bool AdvCommandShowPopupChangeName::Wait(plat::vn::ScenarioEngine& e) {
  if (!wait_) return false;
  if (wait_->complete) {
    // An empty stored name leaves the scenario's own default in the text.
    for (const auto& [param, value] :
         {std::pair{kFirstName, wait_->first_name}, std::pair{kLastName, wait_->last_name}}) {
      if (value.empty()) continue;
      if (auto r = e.TrySetParameter(param, plat::vn::Value::Text(value)); !r) {
        plat::log::Error(Place(*this) + ": " + r.error());
      }
    }
  }
  return ReleaseWhenComplete(e, *wait_);
}

// Follows the same pattern as the name popup, but the confirm carries no values back.
void AdvCommandSelectChara::Execute(plat::vn::ScenarioEngine& e) {
  wait_ = std::make_shared<PopupWait>();
  HoldPage(e);
  auto* pc = PopupController::Instance();
  auto* popup = pc ? pc->Create<PopupSelectChara>() : nullptr;
  if (!popup) {
    plat::log::Error(Place(*this) + ": the brother popup cannot be shown; the story goes on");
    wait_->complete = true;
    return;
  }
  popup->Init(true);
  std::weak_ptr<PopupWait> weak = wait_;
  popup->OnTapYesCB = [weak](PopupSelectChara&) {
    if (auto w = weak.lock()) w->complete = true;
    auto* tutorial = Service::Tutorial();
    // The event and the step to Home belong to the first choice only; once the tutorial is
    // finished, confirming just releases the story.
    if (!tutorial || tutorial->IsFinishTutorial()) return;
    auto* chara = Service::Chara();
    KM::I().SendEvent(EventName::FirstSelectedChara, EventName::FirstSelectedChara,
                      std::to_string(chara ? chara->CurrentCharaIndex() : 1));
    tutorial->ProceedTutorial(TutorialPhase::Home);
  };
}

bool AdvCommandSelectChara::Wait(plat::vn::ScenarioEngine& e) {
  return wait_ ? ReleaseWhenComplete(e, *wait_) : false;
}

void AdvCommandShowCutin::Execute(plat::vn::ScenarioEngine& e) {
  // Set before the interface check, so EndTime() is valid even when there is nothing to draw the
  // cut-in.
  end_time_ = e.GetEngineTime() + ANIM_DELAY_TIME;
  auto* ui = CustomUI(e);
  if (!ui) return;
  if (Show) {
    ui->ShowCutin(CustomCommandManager::CutinPicture(Picture));
  } else {
    ui->HideCutin();
  }
}

}  // namespace Lark
