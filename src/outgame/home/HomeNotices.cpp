// The home screen's notice sequence, its event banner and the places of the brother views.
#include <memory>

#include "app/CommonNativePlugin.h"
#include "app/CommonService.h"
#include "app/KTGameManager.h"
#include "common/KTUtil.h"
#include "common/Service.h"
#include "data/KTDataManager.h"
#include "delivery/KTResourceCommon.h"
#include "delivery/ResourceData.h"
#include "game/CharaService.h"
#include "game/PlayerService.h"
#include "outgame/ads/OutgameAds.h"
#include "outgame/home/HomeScreen.h"
#include "outgame/info/AnnounceService.h"
#include "outgame/info/EventBannerService.h"
#include "outgame/info/PopupSReview.h"
#include "outgame/notification/PushService.h"
#include "outgame/popup/CommonMPopup.h"
#include "outgame/popup/CommonPopup.h"
#include "outgame/popup/ImageLPopup.h"
#include "outgame/popup/PopupController.h"
#include "outgame/widgets/BaseAnimator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Components.h"
#include "platform/ui/Node.h"

namespace Lark {

namespace {
// Raised by the popup's hide; false when it could not be shown at all.
bool WhenHidden(PopupBase* popup, const std::shared_ptr<bool>& hidden) {
  // A null popup never raises its hide, so the caller must not wait when this returns false. The
  // listener shares ownership of the flag, which therefore stays valid even if the waiting routine
  // is gone.
  if (!popup) return false;
  popup->OnHidden().AddListener([hidden](PopupBase&) { *hidden = true; });
  return true;
}
}  // namespace

// Each step is awaited before the next starts, so the boot announcements, the reward and the
// introduction come one after another. The handle is cleared at the end so that OnHidden does not
// stop a routine that has already finished.
plat::Routine HomeScreen::Notices() {
  co_await plat::Frames(kNoticeWaitFrames);
  if (auto* a = Service::Announce()) {
    plat::Routine boot = a->ShowBootAnnouncesIfNeed();  // named: see WaitForAnimation
    co_await boot;
    RefreshMenuBadge();
  }
  co_await InstalledAppReward();
  co_await IntroduceOtherApp();
  co_await FinalNotice();
  announce_view_ = 0;
}

// Grants chips once to a player who has the sister app installed. An empty package name in the
// settings means there is nothing to look for, and the step ends without marking the reward as
// taken.
plat::Routine HomeScreen::InstalledAppReward() {
  auto& player = KD::M().PlayerEntity;
  if (player.Peek().IsGetInstalledAppReward) co_return;
  const std::string sister = KM::I().GetWord("installed_app_scheme_android", "");
  if (sister.empty() || !CommonNativePlugin::CheckInstalledPackage(sister)) co_return;
  auto* chips = Service::Player();
  if (!chips) co_return;
  // The mark and the chips are both set before the save and before the popup, so the grant does
  // not depend on the player pressing the button.
  player.Value().IsGetInstalledAppReward = true;
  const int n = KTUtil::TruncToInt(KM::I().GetParam("installed_app_reward_count", 0));
  std::string text = KM::I().GetWord("installed_app_reward_text", "");
  // Replaces every "{count}", which is 7 characters long. The digits put in its place cannot form
  // another one, so the loop ends: with n = 5, "{count} + {count}" becomes "5 + 5".
  for (size_t at = text.find("{count}"); at != std::string::npos; at = text.find("{count}"))
    text.replace(at, 7, std::to_string(n));
  // Read before the chips are added, as the popup shows the change from old to new: 3 chips and a
  // reward of 5 show as 3 and 8.
  const int before = chips->ChipCount();
  chips->AddChipOverMax(n);
  (void)KD::M().SavePlayerData();  // logged; the next save writes it again
  // Shared between the button's callback and the wait below, because either may outlive the other.
  auto pressed = std::make_shared<bool>(false);
  plat::ui::NodeRef self = GetNode().Ref();
  auto* p = CommonMPopup::Show(PopButtonType::SingleButton, "アイテムゲット！", text, "",
                               [this, self, pressed] {
                                 *pressed = true;
                                 if (self) RefreshPlayerUI();
                               });
  if (!p) co_return;
  p->ShowChipCount(before, before + n);
  plat::Until wait([pressed] { return *pressed; });  // named: see WaitForAnimation
  co_await wait;
}

// Shown only to a player who has run out of chips, and only when the common service agrees. The
// routine then holds back the final notice until the popup is hidden.
plat::Routine HomeScreen::IntroduceOtherApp() {
  auto* player = Service::Player();
  auto* common = Service::Common();
  if (!player || !common || player->ChipCount() > 0 || !common->ShouldShowIntroduceApp()) co_return;
  auto* pc = PopupController::Instance();
  auto* popup = pc ? pc->Create<ImageLPopup>() : nullptr;
  auto hidden = std::make_shared<bool>(false);
  if (!WhenHidden(popup, hidden)) co_return;
  popup->SetContent(ResourceData::Image::Introduction +
                    KM::I().GetWord("introduce_other_app_image_path", ""));
  popup->SetTitle(KM::I().GetWord("introduce_other_app_title", ""));
  popup->SetCloseBtnText("とじる");
  // A tap on the picture opens the page and also hides the popup. That hide sets the flag the wait
  // below looks at, just as closing it by the button would.
  popup->AddTouchEvent([popup] {
    KTUtil::OpenExternalUrl(KM::I().GetWord("introduce_other_app_url", ""));
    popup->Hide();
  });
  plat::Until wait([hidden] { return *hidden; });
  co_await wait;
}

// Shows at most one of three things, in this order: the push appeal, the review request, the
// full-screen ad. The first two return early, so no ad follows them in the same run.
plat::Routine HomeScreen::FinalNotice() {
  if (auto* push = Service::Push(); push && push->ShouldShowPushOnAppeal()) {
    // Asked once per player; the device asks for its permission where it must (Android 13).
    push->SetSubscribeAll(true);
    push->SetPushOnAppealed();
    co_return;
  }
  if (auto* common = Service::Common(); common && common->ShouldShowReview()) {
    (void)KD::M().SavePlayerEntity();  // the appeal's time; logged if it fails
    ShowReviewPopup();
    co_return;
  }
  co_await plat::Seconds(1);
  auto answered = std::make_shared<bool>(false);
  // Both callbacks set the same flag, so the wait ends whichever of the two the ad calls.
  OutgameAds::ShowFullScreenAd([answered] { *answered = true; }, [answered] { *answered = true; });
  plat::Until wait([answered] { return *answered; });
  co_await wait;
}

void HomeScreen::ShowReviewPopup() {
  auto* pc = PopupController::Instance();
  if (auto* p = pc ? pc->Create<PopupSReview>() : nullptr) p->Init();
}

// ---- the event banner ----

plat::Routine HomeScreen::BannerRotation() {
  // The counter is the place of the next banner. It is raised before UpdateBanner, which thus gets
  // a place counted from one: three banners give 1, 2, 3, 1. The list is fetched anew at each
  // turn, so the counter is checked against its present size before it is used as an index.
  int counter = 0;
  for (;;) {
    auto* service = Service::EventBanner();
    const auto banners =
        service ? service->GetCurrentEventBannerList() : std::vector<EventBannerEntity>{};
    // With no banners the button is hidden but the loop goes on, so it comes back once the list
    // has entries.
    if (_banner) _banner->GetNode().SetActive(!banners.empty());
    if (!banners.empty()) {
      if (counter >= static_cast<int>(banners.size())) counter = 0;
      const EventBannerEntity& b = banners[static_cast<size_t>(counter)];
      ++counter;
      UpdateBanner(b, counter);
    }
    co_await plat::Seconds(kBannerInterval);
  }
}

void HomeScreen::UpdateBanner(const EventBannerEntity& entity, int index) {
  // A lone banner arrives with index 1 at every turn and stops here, so it does not slide out and
  // in again for nothing.
  if (index == _bannerIndex) return;
  _bannerIndex = index;
  const std::string path = ResourceData::Image::Banner + entity.ImagePath;
  const std::string url = entity.Url;
  // Told once per row, not at every turn of the rotation.
  if (warned_banners_.insert(entity.Id).second) {
    if (entity.ImagePath.empty() || !KTResourceCommon::LoadSprite(path, AssetLoadType::DL))
      plat::log::Warn("event banner " + std::to_string(entity.Id) + ": no picture at '" + path +
                      "'");
    if (url.empty() || url == "null")
      plat::log::Warn("event banner " + std::to_string(entity.Id) + " has no link");
  }
  plat::ui::NodeRef self = GetNode().Ref();
  // Runs after the old banner has slid out, so it keeps its own copies of the path and link and
  // checks that the screen still exists. The picture and the link change together: a tap during
  // the slide still opens the page of the banner that is leaving.
  auto swap = [this, self, path, url] {
    if (!self) return;
    if (_bannerImg) _bannerImg->sprite = path;
    banner_url_ = (url == "null") ? "" : url;
    if (_bannerAnim) _bannerAnim->Play("BannerIn", nullptr);
  };
  // The first banner comes in at once: there is nothing to slide out.
  const bool first = !_bannerImg || _bannerImg->sprite.empty();
  // Without an animator or a "BannerOut" state there is no slide to wait for, so the swap is made
  // directly.
  if (!first && _bannerAnim && _bannerAnim->Animator &&
      _bannerAnim->Animator->HasState("BannerOut")) {
    _bannerAnim->Play("BannerOut", swap);
  } else {
    swap();
  }
}

void HomeScreen::OpenBannerUrl(const std::string& url) {
  // Taps closer than a second are one tap: a double tap opens one page.
  auto* e = GetEngine();
  // Unscaled time keeps the interval in real seconds even if the game's time is slowed or paused.
  const double now = e ? e->UnscaledTime() : 0;
  if (now - last_banner_tap_ < kBannerTapInterval) return;
  // Only an accepted tap moves the mark. With taps at 10.0, 10.4 and 11.1, the second is dropped
  // and the third is measured from 10.0, so it passes.
  last_banner_tap_ = now;
  if (url.empty()) return;
  KTUtil::OpenExternalUrl(url);
}

}  // namespace Lark
