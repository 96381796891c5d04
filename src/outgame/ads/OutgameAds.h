// What the outgame screens and the story ask of the advertising service, in one place. Without
// a service (before the start-up, in a test without one) every request is logged and answered
// as "no advert": a full-screen request reports failure, no rewarded video can be shown.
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
  // `successCB` after a video watched to its reward (the chips are granted by then). A video
  // that could not be played or was closed before its reward grants nothing: the player is
  // told so in a popup, and `failedCB` follows when it is closed.
  static void ShowRewardVideoAd(Callback successCB, Callback failedCB);

  static constexpr const char* kVideoFailedTitle = "お知らせ";
  static constexpr const char* kVideoNotCompletedText =
      "動画を最後まで視聴できなかったため\nスターチップは獲得できませんでした";
  static constexpr const char* kVideoUnavailableText =
      "現在視聴できる動画がありません\n時間をおいてお試しください";
};

}  // namespace Lark
