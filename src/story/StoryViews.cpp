/*
 * Hands the story scene's classes to the template system in one call: the platform's own story
 * view through its Register function, the rest as one list of types.
 */
#include "story/StoryViews.h"

#include "app/LanchLoadingScreen.h"
#include "outgame/storyselect/LabelChapterView.h"
#include "outgame/storyselect/PopupSelectChara.h"
#include "outgame/storyselect/StarChipCount.h"
#include "platform/ui/Templates.h"
#include "platform/vn/StoryView.h"
#include "story/ChangeNamePopup.h"
#include "story/ContinueStoryPopup.h"
#include "story/MessageTalkerView.h"
#include "story/SelectConfirmPopup.h"
#include "story/SettingPopup.h"
#include "story/StoryChapterView.h"
#include "story/StoryCustomUI.h"
#include "story/StoryCutin.h"
#include "story/StoryStarter.h"

namespace Lark {

void RegisterStoryViews() {
  plat::vn::StoryView::Register();
  // A new behaviour for a story template has to be added to such a list before its type name can
  // be used there.
  plat::ui::Templates::RegisterBehaviours<
      StoryStarter, StoryCustomUI, SettingPopup, StorySpeedSlider, StoryCutin, StoryChapterView,
      MessageTalkerView, SelectConfirmPopup, ChangeNamePopup, ContinueStoryPopup, PopupSelectChara,
      LabelChapterView, StarChipCount, LanchLoadingScreen>();
}

}  // namespace Lark
