/*
 * Leads from a tapped scene into the story, with the chip payment in between when the scene is not
 * yet opened. ShowUseStarChipPop compares chips and price and shows the normal or the short popup;
 * the normal one's yes runs Pay, and the result decides between the story, a new chip popup and an
 * error text. A cleared chapter goes through the scene chooser and skips the payment. The class
 * keeps no state: ids are passed along by value, and chips are read afresh at each step.
 */
#include "outgame/storyselect/SceneOpening.h"

#include <string>

#include "common/Service.h"
#include "data/KTDataManager.h"
#include "data/PlayerEntities.h"
#include "game/PlayerService.h"
#include "game/StoryProgressService.h"
#include "game/TutorialService.h"
#include "outgame/ads/OutgameAds.h"
#include "outgame/popup/CommonPopup.h"
#include "outgame/popup/PopupController.h"
#include "outgame/screen/ScreenBase.h"
#include "outgame/storyselect/PopupReadAgain.h"
#include "outgame/storyselect/UseChipPopup.h"
#include "platform/core/Log.h"
#include "story/StoryStarter.h"

namespace Lark {

int SceneOpening::Price() {
  auto* player = Service::Player();
  return player ? player->Context().IntParam("scene_consume_chip", 3) : 3;
}

ChipConsumption SceneOpening::Consumption(int chapter, int scene) {
  auto* player = Service::Player();
  // Without the player service the amounts keep their defaults, and just the chapter and scene are
  // filled in.
  ChipConsumption c = player ? player->GetConsumption(Price()) : ChipConsumption{};
  c.Chapter = chapter;
  c.Scene = scene;
  return c;
}

// Changes the records in memory first, then saves both, and puts the old values back when either
// save fails. The tests before the first change return with nothing touched.
SceneOpening::PayResult SceneOpening::Pay(int charaId, int chapter, int scene) {
  auto* story = Service::StoryProgress();
  auto* player = Service::Player();
  if (!story || !player) return PayResult::WriteFailed;
  // Another way in (the next-scene offer, a second popup) may have opened it meanwhile.
  if (story->IsAlreadyOpenScene(charaId, chapter, scene)) return PayResult::AlreadyOpen;
  const int price = Price();
  // Tested again although the popup was chosen by the same numbers: the chips may have changed
  // while it stood open.
  if (!player->CanUseChip(price)) return PayResult::Short;

  const int lap = story->GetPlayerStoryStateEntity(charaId).CountOfLap;
  // A copy, taken before the update. The record below is a reference to the live entry, so its old
  // values would be gone when they are needed for the way back.
  const PlayerStoryEntity before = story->GetPlayerStoryEntity(charaId, chapter, scene, lap);
  const int chips_before = player->ChipCount();
  PlayerStoryEntity& record = story->UpdatePlayerStoryEntity(
      charaId, chapter, scene, ChapterState::NowReading, lap, PurchaseType::StarChip);
  player->UseChip(price);
  // The services' own saves are not checked; a refused write keeps its mark, so these write
  // again and report it.
  auto& m = KD::M();
  // A single | runs both saves whatever the first returns; || would skip the second after a
  // failure. The result is 0 only when both returned 0.
  const int rc = m.SavePlayerStoryList() | m.SavePlayerEntity();
  if (rc == 0) return PayResult::Paid;

  plat::log::Error("opening scene " + StoryStarter::SceneLabel(charaId, chapter, scene) +
                   ": the database refused the write; chips and scene stay as they were");
  // Undoes the update field by field. With 10 chips and a price of 3, the count went to 7 and
  // returns to 10, and the scene has its earlier state and purchase type again.
  record.ChapterState = before.ChapterState;
  record.PurchaseType = before.PurchaseType;
  player->SetChipCount(chips_before);
  // Written back when the database takes writes again (the marks stay on a failure).
  (void)m.SavePlayerStoryList();
  (void)m.SavePlayerEntity();
  return PayResult::WriteFailed;
}

UseChipPopupBase* SceneOpening::ShowUseStarChipPop(int charaId, int chapter, int scene) {
  auto* pc = PopupController::Instance();
  if (!pc) return nullptr;
  const ChipConsumption c = Consumption(chapter, scene);
  // This choice is about what to show. Pay makes its own test when yes is tapped.
  if (IsShort(c)) {
    auto* p = pc->Create<UseChipShortPopup>();
    if (!p) return nullptr;
    p->Init(c, [charaId, chapter, scene] {
      // The advertising service grants the chips; then the flow starts again with fresh numbers.
      OutgameAds::ShowRewardVideoAd(
          [charaId, chapter, scene] { ShowUseStarChipPop(charaId, chapter, scene); }, nullptr);
    });
    return p;
  }
  auto* p = pc->Create<UseChipNormalPopup>();
  if (!p) return nullptr;
  // The ids are captured by value, because the tap comes long after this call has returned.
  p->Init(c, [charaId, chapter, scene] {
    switch (Pay(charaId, chapter, scene)) {
      case PayResult::Paid:
      case PayResult::AlreadyOpen:
        // The tutorial is moved on just while it stands at the story phase or before; a player
        // further on is left where he is.
        if (auto* tutorial = Service::Tutorial();
            tutorial && tutorial->MainPhase() <= TutorialPhase::Story)
          tutorial->ProceedTutorial(TutorialPhase::Story);
        MoveToStoryScene(charaId, chapter, scene);
        break;
      case PayResult::Short:
        // Starts over with the chips as they are now, which leads to the short popup.
        ShowUseStarChipPop(charaId, chapter, scene);
        break;
      case PayResult::WriteFailed:
        CommonSPopup::Show(PopButtonType::SingleButton, SaveErrorTitle, SaveErrorText, "とじる");
        break;
    }
  });
  return p;
}

void SceneOpening::ShowPopupReadAgain(int charaId, int chapter) {
  auto* pc = PopupController::Instance();
  auto* p = pc ? pc->Create<PopupReadAgain>() : nullptr;
  if (!p) return;
  p->Init(chapter);
  // A cleared chapter is read again without chips.
  p->OnTapYesCB = [charaId, chapter](int scene) { MoveToStoryScene(charaId, chapter, scene); };
}

void SceneOpening::ShowPopupComingSoon(int charaId, int chapter) {
  auto* story = Service::StoryProgress();
  CommonSPopup::Show(PopButtonType::SingleButton, ComingSoonTitle,
                     story ? story->GetStoryComingSoonMessage(charaId, chapter) : "", "とじる");
}

void SceneOpening::MoveToStoryScene(int charaId, int chapter, int scene) {
  // The starter has to know the scene before the loading screen opens, since that screen loads
  // what the starter was told.
  StoryStarter::SetChapter(charaId, chapter, scene, true);
  GoToScreen(OutgameScreenDef::Loading);
}

}  // namespace Lark
