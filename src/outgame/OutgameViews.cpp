#include "outgame/OutgameViews.h"

#include "outgame/audio/KTAudioManager.h"
#include "outgame/audio/PlaySE.h"
#include "outgame/audio/PopupSound.h"
#include "outgame/home/HomeScreen.h"
#include "outgame/home/TutorialMessageView.h"
#include "outgame/info/PopupSReview.h"
#include "outgame/menu/MenuScreen.h"
#include "outgame/notification/PopupSettingNoti.h"
#include "outgame/popup/CommonPopup.h"
#include "outgame/popup/ImageLPopup.h"
#include "outgame/popup/PopupController.h"
#include "outgame/screen/LoadingScreen.h"
#include "outgame/screen/OutgameScreenHolder.h"
#include "outgame/screen/PlaceholderScreen.h"
#include "outgame/widgets/BaseButton.h"
#include "outgame/widgets/BaseScrollRect.h"
#include "outgame/widgets/BlurImageFader.h"
#include "outgame/widgets/SmallWidgets.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Templates.h"

namespace Lark {

namespace {
template <typename T>
void Add() {
  plat::ui::Templates::RegisterBehaviour<T>(T::kTypeName);
}
}  // namespace

void RegisterOutgameViews() {
  plat::audio::RegisterComponents();
  Add<KTAudioManager>();
  Add<PlaySE>();
  Add<PopupSound>();
  Add<PopupController>();
  Add<CommonPopup>();
  Add<CommonSPopup>();
  Add<CommonLPopup>();
  Add<ImageLPopup>();
  Add<BaseAnimator>();
  Add<BaseButton>();
  Add<CommonButton>();
  Add<BlurImageFader>();
  Add<BaseScrollRect>();
  Add<BaseScrollRectContent>();
  Add<CustomSlider>();
  Add<SafeAreaBounds>();
  Add<WideScreenResize>();
  Add<PivotFollower>();
  Add<ViewRectObserveComponent>();
  Add<ImageToggle>();
  Add<OutgameScreenHolder>();
  Add<HomeScreen>();
  Add<MenuScreen>();
  Add<LoadingScreen>();
  Add<PlaceholderScreen>();
  Add<TutorialMessageView>();
  Add<PopupSReview>();
  Add<PopupSettingNoti>();
}

}  // namespace Lark
