/*
 * Forwards each advert request to the advertising service, looked up anew on every call, so the
 * service may appear or go between two requests. Without one, the requests to show or hide are
 * logged, and those that carry callbacks answer through the failure callback. The rewarded video
 * adds a step of its own: its failure passes through a popup before the caller hears of it.
 */
#include "outgame/ads/OutgameAds.h"

#include <string>

#include "app/KTGameManager.h"
#include "common/GlobalWord.h"
#include "common/KTUtil.h"
#include "common/Service.h"
#include "outgame/ads/AdService.h"
#include "outgame/popup/CommonPopup.h"
#include "outgame/popup/PopupController.h"
#include "platform/core/Log.h"

namespace Lark {

namespace {
void NoService(const char* request) {
  plat::log::Debug(std::string("adverts: ") + request + " (no advertising service)");
}
}  // namespace

void OutgameAds::ShowBanner() {
  if (auto* ad = Service::Ad()) return ad->ShowBanner();
  NoService("show the banner");
}

void OutgameAds::HideBanner() {
  if (auto* ad = Service::Ad()) return ad->HideBanner();
  NoService("hide the banner");
}

void OutgameAds::ShowRectangleBanner() {
  if (auto* ad = Service::Ad()) return ad->ShowRectangleBanner();
  NoService("show the rectangle banner");
}

void OutgameAds::HideRectangleBanner() {
  if (auto* ad = Service::Ad()) return ad->HideRectangleBanner();
  NoService("hide the rectangle banner");
}

void OutgameAds::ShowFullScreenAd(Callback successCB, Callback failedCB) {
  if (auto* ad = Service::Ad())
    return ad->ShowFullScreenAd(std::move(successCB), std::move(failedCB));
  NoService("show a full-screen advert");
  // The callbacks are moved only in the branch that returns, so failedCB is still intact here.
  KTUtil::SafeCall(failedCB);
}

void OutgameAds::HideFullScreenAd() {
  if (auto* ad = Service::Ad()) return ad->HideFullScreenAd();
  NoService("hide the full-screen advert");
}

bool OutgameAds::CanShowVideoAd() {
  auto* ad = Service::Ad();
  return ad && ad->CanShowVideoAd();
}

int OutgameAds::GetRemainingDailyVideoAdCount() {
  auto* ad = Service::Ad();
  return ad ? ad->GetRemainingDailyVideoAdCount() : 0;
}

int OutgameAds::GetVideoAdRewardChipCount() {
  if (auto* ad = Service::Ad()) return ad->GetVideoAdRewardChipCount();
  // The reward size comes from the parameter table even without a service, so a screen can still
  // name an amount while the remaining count reads 0.
  return KTUtil::TruncToInt(KM::I().GetParam("chip_count_by_video_ad", 1), 1);
}

void OutgameAds::ShowRewardVideoAd(Callback successCB, Callback failedCB) {
  auto* ad = Service::Ad();
  if (!ad) {
    NoService("show a rewarded video");
    KTUtil::SafeCall(failedCB);
    return;
  }
  // This runs when the request fails, possibly much later, so it holds its own copy of failedCB
  // and looks the service up again instead of keeping `ad`.
  ad->ShowRewardVideoAd(std::move(successCB), [failedCB] {
    auto* service = Service::Ad();
    const bool unavailable = service && service->LastVideoEnd() == AdService::VideoEnd::Unavailable;
    auto* pc = PopupController::Instance();
    auto* popup = pc ? pc->Create<CommonSPopup>({}, failedCB) : nullptr;
    // Without a popup there is nothing for the player to close, so the caller is answered at once.
    if (!popup) {
      KTUtil::SafeCall(failedCB);
      return;
    }
    popup->Init(PopButtonType::SingleButton, kVideoFailedTitle,
                unavailable ? kVideoUnavailableText : kVideoNotCompletedText, GlobalWord::Close);
  });
}

}  // namespace Lark
