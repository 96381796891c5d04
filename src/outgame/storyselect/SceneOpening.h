// Opening a scene from the story select screen: the chip popups and their payment, the scene
// chooser of a cleared chapter, the coming-soon text, and the way into the story. Paying marks
// the scene opened and takes the chips together: when the database refuses either write,
// neither happens and the player is told.
#pragma once

#include "game/StoryDefs.h"

namespace Lark {

class UseChipPopupBase;

class SceneOpening {
 public:
  static constexpr const char* ComingSoonTitle = "配信準備中";
  static constexpr const char* SaveErrorTitle = "エラー";
  static constexpr const char* SaveErrorText =
      "データを保存できませんでした。\nスターチップは使われていません。";

  // "scene_consume_chip" (3 without the parameter).
  static int Price();
  // The chips held now against the price, for that chapter and scene.
  static ChipConsumption Consumption(int chapter, int scene);
  // The short popup when the chips would not suffice.
  static bool IsShort(const ChipConsumption& c) { return c.After < 0; }

  enum class PayResult {
    Paid,         // the chips are taken and the scene is opened
    AlreadyOpen,  // opened meanwhile: nothing is taken
    Short,        // the chips no longer suffice: nothing is taken
    WriteFailed,  // the database refused: chips and scene as they were
  };
  // The normal popup's yes, without the popup: both changes or none.
  static PayResult Pay(int charaId, int chapter, int scene);

  // The chip popup for the scene: normal or short by the chips held. The popup, or null.
  static UseChipPopupBase* ShowUseStarChipPop(int charaId, int chapter, int scene);
  static void ShowPopupReadAgain(int charaId, int chapter);
  static void ShowPopupComingSoon(int charaId, int chapter);
  // The story starter is told the scene (progress on) and the loading screen loads the story.
  static void MoveToStoryScene(int charaId, int chapter, int scene);
};

}  // namespace Lark
