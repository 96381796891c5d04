/*
 * Registers the outgame's behaviour classes with the platform's template system, so that a view
 * built from a template can attach them by type name. One function does it in a single pass: the
 * platform's audio components first, then the outgame's own classes in two lists, then the chara
 * and story-select groups through functions of their own. Nothing is created or shown here.
 */
#include "outgame/OutgameViews.h"

#include "outgame/audio/KTAudioManager.h"
#include "outgame/audio/PlaySE.h"
#include "outgame/audio/PopupSound.h"
#include "outgame/chara/CharaViews.h"
#include "outgame/collect/CollectScreen.h"
#include "outgame/collect/StillViewScreen.h"
#include "outgame/help/HelpScreens.h"
#include "outgame/home/HomeScreen.h"
#include "outgame/home/TutorialMessageView.h"
#include "outgame/info/InfoScreen.h"
#include "outgame/info/PopupAnnounce.h"
#include "outgame/info/PopupSReview.h"
#include "outgame/menu/MenuScreen.h"
#include "outgame/notification/PopupSettingNoti.h"
#include "outgame/popup/CommonPopup.h"
#include "outgame/popup/ImageLPopup.h"
#include "outgame/popup/PopupController.h"
#include "outgame/screen/LoadingScreen.h"
#include "outgame/screen/OutgameScreenHolder.h"
#include "outgame/screen/PlaceholderScreen.h"
#include "outgame/storyselect/StorySelectViews.h"
#include "outgame/widgets/BaseButton.h"
#include "outgame/widgets/BaseScrollRect.h"
#include "outgame/widgets/BlurImageFader.h"
#include "outgame/widgets/SmallWidgets.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Templates.h"

namespace Lark {

void RegisterOutgameViews() {
  plat::audio::RegisterComponents();
  // A new outgame behaviour that a template names has to join one of these lists as well. The
  // split into two calls only groups the classes by area.
  plat::ui::Templates::RegisterBehaviours<
      KTAudioManager, PlaySE, PopupSound, PopupController, CommonPopup, CommonSPopup, CommonLPopup,
      ImageLPopup, BaseAnimator, BaseButton, CommonButton, BlurImageFader, BaseScrollRect,
      BaseScrollRectContent, CustomSlider, SafeAreaBounds, WideScreenResize, PivotFollower,
      ViewRectObserveComponent, ImageToggle, OutgameScreenHolder, HomeScreen, MenuScreen,
      LoadingScreen, PlaceholderScreen, TutorialMessageView, PopupSReview, PopupSettingNoti>();
  // The collection, the announcements and the help.
  plat::ui::Templates::RegisterBehaviours<
      CollectScreen, SelectableStil, StillViewScreen, InfoScreen, AnnounceContent,
      PopupAnnounceText, PopupAnnounceImage, PopupBootAnnounceText, PopupBootAnnounceImage,
      HelpTopScreen, HelpTopCell, HelpDetailScreen, HelpDetailCategory, HelpDetailAccordionToggle,
      HelpDetailAccordionContent, HelpAccordion>();
  // Chara and story-select classes are registered by their own functions, so additions to those
  // areas do not belong in the lists above.
  RegisterCharaViews();
  RegisterStorySelectViews();
}

}  // namespace Lark
