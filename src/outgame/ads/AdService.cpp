/*
 * Decides when an advert may come up, and takes each request through the two networks' slots and
 * back to the caller. A request puts its callbacks on a slot before loading or showing it, since a
 * slot can answer within that same call. From there a failure leads to the second network, and an
 * end leads to restored sound and the caller's callback. Full-screen adverts load when they are
 * asked for, whereas rewarded videos must have been loaded beforehand. Daily counts and volumes
 * come from the player service, rates and waits from the context's parameters.
 */
#include "outgame/ads/AdService.h"

#include <algorithm>
#include <cmath>

#include "common/KTUtil.h"
#include "data/KTDataManager.h"
#include "game/PlayerService.h"
#include "game/StoryProgressService.h"
#include "game/TutorialService.h"
#include "outgame/ads/FirstNetworkAds.h"
#include "outgame/ads/SecondNetworkAds.h"
#include "platform/core/Log.h"

namespace Lark {

namespace {
// Longer than any advert pause could mean; also keeps "last + interval" from overflowing.
constexpr int64_t kLongestInterval = 10LL * 365 * 24 * 60 * 60;

void Warn(const std::string& what) {
  plat::log::Warn("adverts: " + what);
}
}  // namespace

AdService::AdService(GameContext context, PlayerService& player, StoryProgressService& story,
                     TutorialService& tutorial, Outside outside)
    : context_(std::move(context)),
      player_(player),
      story_(story),
      tutorial_(tutorial),
      outside_(std::move(outside)) {
  // The slots take the member context_, because the constructor's parameter was already moved from
  // in the initialiser list. They live as long as the service: disposing empties a slot but does
  // not delete it.
  FirstBannerAdInstance = std::make_unique<FirstBannerAd>(context_);
  FirstRectangleBannerAdInstance = std::make_unique<FirstRectangleBannerAd>(context_);
  FirstInterstitialAdInstance = std::make_unique<FirstInterstitialAd>(context_);
  FirstVideoAdInstance = std::make_unique<FirstVideoAd>(context_);
  SecondInterstitialAdInstance = std::make_unique<SecondInterstitialAd>(context_);
  SecondVideoAdInstance = std::make_unique<SecondVideoAd>(context_);
}

// The slots detach themselves from their networks as they go.
AdService::~AdService() {
  *alive_ = false;
}

// A linear search in which the first row with the keyword wins. A key without a row gives an empty
// id, which LoadSlot passes on unchanged.
std::string AdService::GetSdkId(const std::string& key) const {
  for (const auto& row : KD::M().SdkIdsList) {
    if (row.Keyword == key) return row.Android;
  }
  return "";
}

void AdService::LoadSlot(KTAbstractAd& slot) {
  slot.LoadAd(GetSdkId(slot.UnitIdKey()));
}

// The on-screen state is read before the loop, because disposing a slot resets its IsShow. Banners
// are left out of it, as showing one does not mute anything.
void AdService::DisposeAll() {
  // A video or advert taken away mid-show never closes: its muted sound comes back here.
  const bool onScreen =
      showing_video_ || FirstInterstitialAdInstance->IsShow || SecondInterstitialAdInstance->IsShow;
  showing_video_ = false;
  for (KTAbstractAd* slot : {static_cast<KTAbstractAd*>(FirstBannerAdInstance.get()),
                             static_cast<KTAbstractAd*>(FirstRectangleBannerAdInstance.get()),
                             static_cast<KTAbstractAd*>(FirstInterstitialAdInstance.get()),
                             static_cast<KTAbstractAd*>(FirstVideoAdInstance.get()),
                             static_cast<KTAbstractAd*>(SecondInterstitialAdInstance.get()),
                             static_cast<KTAbstractAd*>(SecondVideoAdInstance.get())}) {
    if (slot) slot->DisposeAd();
  }
  if (onScreen) RestoreVolumes();
}

void AdService::OnAppPause(bool pauseStatus) {
  FirstBannerAdInstance->OnAppPause(pauseStatus);
  FirstRectangleBannerAdInstance->OnAppPause(pauseStatus);
  FirstInterstitialAdInstance->OnAppPause(pauseStatus);
  FirstVideoAdInstance->OnAppPause(pauseStatus);
  SecondInterstitialAdInstance->OnAppPause(pauseStatus);
  SecondVideoAdInstance->OnAppPause(pauseStatus);
}

void AdService::LoadAdOnBoot() {
  LoadRectangleBanner();
  LoadFullScreenAd(nullptr, nullptr);
  LoadRewardedVideo();
}

// Volumes ----------------------------------------------------------------------------------

void AdService::Mute() {
  // Used for full-screen adverts, and changes nothing when the BGM volume is already 0. Rewarded
  // videos call Silence directly, whatever the volumes are.
  if (player_.BGMVolume() > 0) Silence();
}

void AdService::Silence() {
  if (outside_.set_volumes) outside_.set_volumes(0, 0, 0);
}

// Reads the volumes from the player's settings instead of remembering them at mute time, so
// calling it twice, or without a mute before it, does no harm.
void AdService::RestoreVolumes() {
  if (outside_.set_volumes)
    outside_.set_volumes(player_.BGMVolume(), player_.SEVolume(), player_.VoiceVolume());
}

// Banners ----------------------------------------------------------------------------------

void AdService::ShowBanner() {
  auto& banner = *FirstBannerAdInstance;
  // Set before LoadSlot, because a banner that already has its view raises OnLoaded inside the
  // load call. The captured reference stays valid, as the callback belongs to that same slot.
  banner.OnLoaded = [&banner] {
    if (!banner.Show()) plat::log::Debug(banner.LogTag() + "not shown");
  };
  banner.OnFailedToLoad = nullptr;
  LoadSlot(banner);
}

void AdService::HideBanner() {
  // A banner still loading would otherwise come up after it was hidden.
  FirstBannerAdInstance->OnLoaded = nullptr;
  FirstBannerAdInstance->Hide();
}

void AdService::LoadRectangleBanner() {
  auto& rect = *FirstRectangleBannerAdInstance;
  // Loading ahead must not bring the banner up, so a callback left by ShowRectangleBanner is
  // cleared first.
  rect.OnLoaded = nullptr;
  rect.OnFailedToLoad = nullptr;
  LoadSlot(rect);
}

void AdService::ShowRectangleBanner() {
  auto& rect = *FirstRectangleBannerAdInstance;
  rect.OnLoaded = [&rect] {
    if (!rect.Show()) plat::log::Debug(rect.LogTag() + "not shown");
  };
  rect.OnFailedToLoad = nullptr;
  LoadSlot(rect);
}

void AdService::HideRectangleBanner() {
  FirstRectangleBannerAdInstance->OnLoaded = nullptr;
  FirstRectangleBannerAdInstance->Hide();
  LoadRectangleBanner();
}

// Full-screen adverts ----------------------------------------------------------------------

float AdService::FullScreenRate() const {
  const float rate = context_.Param("fullscreen_ad_rate", 0);
  // NaN needs its own test, since it compares false with everything and would pass both range
  // checks.
  if (std::isnan(rate) || rate < 0) {
    Warn("fullscreen_ad_rate " + std::to_string(rate) + " is not a rate; no advert by rate");
    return 0;
  }
  if (rate > 1) {
    Warn("fullscreen_ad_rate " + std::to_string(rate) + " is above 1; read as 1");
    return 1;
  }
  return rate;
}

// Whole seconds from 0 to kLongestInterval, with fractions cut off: 90.7 gives 90. The range
// checks come before the cast because converting NaN or a value too large for int64_t is
// undefined.
int64_t AdService::FullScreenInterval() const {
  const float v = context_.Param("fullscreen_ad_interval", 0);
  if (std::isnan(v) || v < 0) {
    Warn("fullscreen_ad_interval " + std::to_string(v) + " is not a wait; read as 0");
    return 0;
  }
  if (v > static_cast<float>(kLongestInterval)) {
    Warn("fullscreen_ad_interval " + std::to_string(v) + " is out of range; read as " +
         std::to_string(kLongestInterval));
    return kLongestInterval;
  }
  return static_cast<int64_t>(std::trunc(v));
}

// Asking has side effects: a call can use up the start-up flag or the first-story flag, so ask
// once per advert. Requests during the tutorial leave both flags alone. The first-story case skips
// the wait and the draw, but not the start-up refusal before it.
bool AdService::CanShowFullScreenAd() {
  if (!tutorial_.IsFinishTutorial()) return false;
  // The first request of every start-up is never shown.
  if (IsFirstFullScreenAdRequest) {
    IsFirstFullScreenAdRequest = false;
    return false;
  }
  if (story_.IsFirstStoryWatchedForFirstTime) {
    story_.IsFirstStoryWatchedForFirstTime = false;
    return true;
  }
  // A last time of 0 or less skips the wait. With a last advert at 1000 and an interval of 300, a
  // request at 1299 is refused and one at 1300 goes on to the draw.
  const int64_t last = player_.LastDisplayedFullScreenAdAt();
  if (last > 0 && context_.Now() < last + FullScreenInterval()) return false;
  // A rate of 0.3 passes for draws 1 to 30 out of 99. Because the draw starts at 1, a rate of 0
  // never passes, and because it ends at 99, a rate of 0.99 already passes every time. Without a
  // draw function, 99 is used, which only such high rates pass.
  const int r = std::clamp(outside_.draw ? outside_.draw() : 99, 1, 99);
  return FullScreenRate() >= static_cast<float>(r) / 100.f;
}

void AdService::LoadFullScreenAd(Callback successCB, Callback failedCB) {
  auto& first = *FirstInterstitialAdInstance;
  first.OnLoaded = successCB;
  // The second network is asked only once the first has failed. That can happen inside LoadSlot
  // below, for instance when the first network is switched off.
  first.OnFailedToLoad = [this, successCB, failedCB] {
    auto& second = *SecondInterstitialAdInstance;
    second.OnLoaded = successCB;
    second.OnFailedToLoad = failedCB;
    LoadSlot(second);
  };
  LoadSlot(first);
}

// `failedCB` means that the advert was refused or that neither network loaded one. Once one has
// loaded on an unchanged screen, `successCB` runs even if it cannot be shown, so the caller can
// carry on.
void AdService::ShowFullScreenAd(Callback successCB, Callback failedCB) {
  if (!CanShowFullScreenAd()) {
    KTUtil::SafeCall(failedCB);
    return;
  }
  auto where = [this] { return outside_.where ? outside_.where() : std::string(); };
  LoadFullScreenAd(
      [this, where, was = where(), successCB] {
        if (where() != was) {
          plat::log::Debug("adverts: the screen changed while the advert loaded; not shown");
          return;
        }
        if (outside_.delay_master_check) outside_.delay_master_check(60);
        auto closed = [this, successCB] {
          RestoreVolumes();
          player_.SetLastDisplayedFullScreenAdAt(context_.Now());
          KTUtil::SafeCall(successCB);
        };
        auto& first = *FirstInterstitialAdInstance;
        first.WillShow = [this] { Mute(); };
        first.OnClosed = closed;
        // When the load came from the second network, the first slot is not valid, so its Show
        // returns false and control falls through to the second.
        if (first.Show()) return;
        auto& second = *SecondInterstitialAdInstance;
        second.WillShow = [this] { Mute(); };
        second.OnClosed = closed;
        // The slot may have muted the sound before failing, so it is restored here. The display
        // time is not recorded, so a failed advert does not start a new interval.
        second.OnFailed = [this, successCB] {
          RestoreVolumes();
          KTUtil::SafeCall(successCB);
        };
        if (second.Show()) return;
        KTUtil::SafeCall(successCB);
      },
      failedCB);
}

void AdService::HideFullScreenAd() {
  // Must be read before the slots are disposed, which resets IsShow.
  const bool onScreen = FirstInterstitialAdInstance->IsShow || SecondInterstitialAdInstance->IsShow;
  FirstInterstitialAdInstance->DisposeAd();
  SecondInterstitialAdInstance->DisposeAd();
  // Taken away without its close: the sound it muted comes back here instead.
  if (onScreen) {
    RestoreVolumes();
    player_.SetLastDisplayedFullScreenAdAt(context_.Now());
  }
}

// Rewarded videos --------------------------------------------------------------------------

void AdService::LoadRewardedVideo() {
  // Both networks load at once, because ShowRewardVideoAd only shows what is ready and has no time
  // to wait for a fallback.
  LoadSlot(*FirstVideoAdInstance);
  LoadSlot(*SecondVideoAdInstance);
}

bool AdService::CanShowVideoAd() const {
  // A full chip stock refuses a video even while daily views remain, so
  // GetRemainingDailyVideoAdCount can be above 0 when this is false. With a limit of 5, the fifth
  // view is allowed and the sixth is not.
  if (player_.HasMaxChip()) return false;
  return player_.DailyVideoAdWatchedCount() < context_.IntParam("daily_video_ad_count", 0);
}

int AdService::GetRemainingDailyVideoAdCount() const {
  // Held at 0 in case the limit drops below what was already watched: a limit of 3 after 4 views
  // would give -1.
  return std::max(context_.IntParam("daily_video_ad_count", 0) - player_.DailyVideoAdWatchedCount(),
                  0);
}

int AdService::GetVideoAdRewardChipCount() const {
  return context_.IntParam("chip_count_by_video_ad", 1);
}

void AdService::EarnVideoAdReward() {
  player_.AddChip(GetVideoAdRewardChipCount());
  player_.IncreaseDailyVideoAdWatchedCount();
}

void AdService::ShowRewardVideoAd(Callback successCB, Callback failedCB) {
  if (!CanShowVideoAd()) {
    // The daily limit holds whoever asks.
    plat::log::Info("adverts: no rewarded video now (daily limit or chip maximum)");
    // Set before the callback, so that the callback can already ask LastVideoEnd for the reason.
    last_video_end_ = VideoEnd::Unavailable;
    KTUtil::SafeCall(failedCB);
    return;
  }
  struct Watch {
    bool granted = false;
    bool finished = false;
  };
  // One record shared by the callbacks of both networks, so that a single request pays out and
  // ends at most once. The weak pointer expires with the service, which turns late callbacks into
  // no-ops.
  auto watch = std::make_shared<Watch>();
  std::weak_ptr<bool> alive = alive_;
  auto finish = [this, alive, watch, successCB, failedCB](VideoEnd failure) {
    if (!alive.lock()) return;
    if (watch->finished) return Warn("a rewarded video ended twice; the second end is ignored");
    watch->finished = true;
    showing_video_ = false;
    RestoreVolumes();
    // The grant decides the outcome, not the reason passed in: a reward followed by a close
    // arrives as NotCompleted but ends as Rewarded, while a close alone runs `failedCB`.
    if (watch->granted) {
      last_video_end_ = VideoEnd::Rewarded;
      KTUtil::SafeCall(successCB);
    } else {
      last_video_end_ = failure;
      KTUtil::SafeCall(failedCB);
    }
  };
  auto willShow = [this] {
    showing_video_ = true;
    Silence();
  };
  // The chips are granted (and saved) when the network reports the reward, not when the video
  // closes: a pause, a reboot or a close that never comes after the reward must not cost them.
  auto success = [this, alive, watch] {
    if (!alive.lock()) return;
    if (watch->finished) return Warn("a reward after the video had ended; ignored");
    if (watch->granted) return Warn("the network reported one reward twice; granted once");
    watch->granted = true;
    EarnVideoAdReward();
  };
  auto closed = [finish] { finish(VideoEnd::NotCompleted); };
  auto trySecond = [this, willShow, success, closed, finish] {
    auto& second = *SecondVideoAdInstance;
    second.WillShow = willShow;
    second.OnVideoAdSucceeded = success;
    second.OnFailed = closed;
    second.OnVideoAdClosed = closed;
    if (!second.Show()) finish(VideoEnd::Unavailable);
  };
  auto& first = *FirstVideoAdInstance;
  first.WillShow = willShow;
  first.OnVideoAdSucceeded = success;
  first.OnFailed = trySecond;
  first.OnVideoAdClosed = closed;
  // The second network takes over both when Show refuses at once and when the first slot raises
  // OnFailed later.
  if (!first.Show()) trySecond();
}

}  // namespace Lark
