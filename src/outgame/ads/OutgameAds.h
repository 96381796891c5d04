// What the outgame screens ask of the advertising service, in one place. Until the game has an
// advertising service, every request is logged and answered as "no advert": a full-screen
// request reports failure, no rewarded video can be shown.
#pragma once

#include <functional>

namespace Lark {

struct OutgameAds {
  using Callback = std::function<void()>;

  static void ShowBanner();
  static void HideBanner();
  static void ShowRectangleBanner();
  static void HideRectangleBanner();
  // `failedCB` when nothing is shown; `successCB` once one was shown and closed.
  static void ShowFullScreenAd(Callback successCB, Callback failedCB);
  static void HideFullScreenAd();

  static bool CanShowVideoAd();
  static int GetRemainingDailyVideoAdCount();
  static int GetVideoAdRewardChipCount();
  // `successCB` after a video watched to its reward (the chips are granted by then).
  static void ShowRewardVideoAd(Callback successCB, Callback failedCB);
};

}  // namespace Lark
