#include "outgame/ads/OutgameAds.h"

#include <string>

#include "app/KTGameManager.h"
#include "common/KTUtil.h"
#include "platform/core/Log.h"

namespace Lark {

namespace {
void NoService(const char* request) {
  plat::log::Debug(std::string("adverts: ") + request + " (no advertising service)");
}
}  // namespace

void OutgameAds::ShowBanner() {
  NoService("show the banner");
}

void OutgameAds::HideBanner() {
  NoService("hide the banner");
}

void OutgameAds::ShowRectangleBanner() {
  NoService("show the rectangle banner");
}

void OutgameAds::HideRectangleBanner() {
  NoService("hide the rectangle banner");
}

void OutgameAds::ShowFullScreenAd(Callback, Callback failedCB) {
  NoService("show a full-screen advert");
  KTUtil::SafeCall(failedCB);
}

void OutgameAds::HideFullScreenAd() {
  NoService("hide the full-screen advert");
}

bool OutgameAds::CanShowVideoAd() {
  return false;
}

int OutgameAds::GetRemainingDailyVideoAdCount() {
  return 0;
}

int OutgameAds::GetVideoAdRewardChipCount() {
  return KTUtil::TruncToInt(KM::I().GetParam("chip_count_by_video_ad", 1), 1);
}

void OutgameAds::ShowRewardVideoAd(Callback, Callback failedCB) {
  NoService("show a rewarded video");
  KTUtil::SafeCall(failedCB);
}

}  // namespace Lark
