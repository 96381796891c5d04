/*
 * Makes the story flow's view types known to the template system in one call. Templates name a
 * view by its type name, so the call has to come before a template that uses one of these types is
 * built.
 */
#include "outgame/storyselect/StorySelectViews.h"

#include "outgame/popup/CommonMPopup.h"
#include "outgame/storyselect/ChapterSelectButton.h"
#include "outgame/storyselect/LabelChapterView.h"
#include "outgame/storyselect/PopupReadAgain.h"
#include "outgame/storyselect/PopupSelectChara.h"
#include "outgame/storyselect/PopupSelectEnding.h"
#include "outgame/storyselect/StarChipCount.h"
#include "outgame/storyselect/StoryResultPointPopup.h"
#include "outgame/storyselect/StorySelectScreen.h"
#include "outgame/storyselect/UseChipPopup.h"
#include "platform/ui/Templates.h"

namespace Lark {

void RegisterStorySelectViews() {
  // UseChipPopupBase stays out of the list, as it declares no kTypeName; its two final popups
  // stand in it instead.
  plat::ui::Templates::RegisterBehaviours<StorySelectScreen, ChapterSelectButton, SceneBarView,
                                          LabelChapterView, StarChipCount, PopupSelectChara,
                                          UseChipNormalPopup, UseChipShortPopup, PopupReadAgain,
                                          PopupSelectEnding, StoryResultPointPopup, CommonMPopup>();
}

}  // namespace Lark
