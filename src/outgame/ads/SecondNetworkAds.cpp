/*
 * Drives the second network's interstitial and rewarded video through its shared SDK object. The
 * first load that reaches the SDK subscribes the slot's handlers; later loads reuse them, and
 * DisposeAd drops them. Since the SDK's events also reach slots that did not cause them, loading_
 * and IsShow decide whether an event belongs to this slot. The interstitial needs a fresh load for
 * each show, while the video follows the availability the SDK reports.
 */
#include "outgame/ads/SecondNetworkAds.h"

#include "platform/ads/Networks.h"
#include "platform/ads/SecondNetwork.h"

namespace Lark {

using plat::ads::Format;
using plat::ads::Networks;

// SecondInterstitialAd -----------------------------------------------------------------------

void SecondInterstitialAd::LoadAd(const std::string& adUnitId) {
  // Checked before any state changes, so a slot that is switched off keeps its unit and flags and
  // only reports the failure.
  if (!IsMasterEnabled()) {
    Raise(OnFailedToLoad);
    return;
  }
  AdUnitId = adUnitId;
  IsValid = false;
  IsShow = false;
  auto* sdk = Sdk();
  if (!sdk) {
    Raise(OnFailedToLoad);
    return;
  }
  auto& m = sdk->Second();
  // Subscribing on every load would run each callback once per past load. The handlers capture
  // `this`, so they must be dropped before the slot goes away.
  if (handlers_.empty()) {
    handlers_.push_back(m.InterstitialAdReady.Subscribe([this](const plat::Unit&) {
      if (!loading_) return Warn("a load answer nobody asked for; ignored");
      // Cleared before the callback, which may start the next load itself; clearing it afterwards
      // would make that load's answer look unrequested.
      loading_ = false;
      IsValid = true;
      Raise(OnLoaded);
    }));
    handlers_.push_back(m.InterstitialAdLoadFailed.Subscribe([this](const std::string& why) {
      if (!loading_) return Warn("a load failure nobody asked for; ignored");
      loading_ = false;
      Warn("no full-screen advert: " + why);
      Raise(OnFailedToLoad);
    }));
    handlers_.push_back(m.InterstitialAdShowFailed.Subscribe([this](const std::string& why) {
      if (!IsShow) return Warn("a show failure for an advert not on screen; ignored");
      IsShow = false;
      Warn("the full-screen advert could not be shown: " + why);
      Raise(OnFailed);
    }));
    handlers_.push_back(m.InterstitialAdClosed.Subscribe([this](const plat::Unit&) {
      if (!IsShow) return Warn("a close for an advert not on screen; ignored");
      // The state is reset first, so a callback that loads the next advert finds the slot idle.
      IsValid = false;
      IsShow = false;
      Raise(OnClosed);
    }));
  }
  m.Init(adUnitId, Format::Interstitial);
  // Set before the request, so that an answer arriving during the call is accepted too.
  loading_ = true;
  m.LoadInterstitial();
}

bool SecondInterstitialAd::Show() {
  auto* sdk = Networks::Current();
  if (!IsValid || !sdk) return false;
  Raise(WillShow);
  sdk->Second().ShowInterstitial();
  // One load serves one show: after a load answer the first Show returns true, and a second
  // returns false until another load succeeds.
  IsValid = false;
  IsShow = true;
  return true;
}

void SecondInterstitialAd::DisposeAd() {
  handlers_.clear();
  loading_ = false;
  IsValid = false;
  IsShow = false;
}

void SecondInterstitialAd::OnAppPause(bool pauseStatus) {
  // Attached handlers mean this slot has been set up with the SDK; before that, or after
  // DisposeAd, pauses are not passed on.
  if (auto* sdk = Networks::Current(); sdk && !handlers_.empty())
    sdk->Second().OnApplicationPause(pauseStatus);
}

// SecondVideoAd ------------------------------------------------------------------------------

void SecondVideoAd::LoadAd(const std::string& adUnitId) {
  // No load callback is raised on any path here: readiness shows in IsValid, which keeps the last
  // reported availability across repeated loads.
  if (!IsMasterEnabled()) return;
  AdUnitId = adUnitId;
  auto* sdk = Sdk();
  if (!sdk) return;
  auto& m = sdk->Second();
  m.SetClientSideCallbacks(true);
  m.ValidateIntegration();
  if (handlers_.empty()) {
    handlers_.push_back(m.RewardedVideoAvailabilityChanged.Subscribe(
        [this](const bool& available) { IsValid = available; }));
    handlers_.push_back(m.RewardedVideoAdRewarded.Subscribe([this](const plat::Unit&) {
      if (!IsShow) return Warn("a reward for a video this slot is not showing; ignored");
      // IsShow stays set after the reward, so the close that follows is still accepted.
      Raise(OnVideoAdSucceeded);
    }));
    handlers_.push_back(m.RewardedVideoAdClosed.Subscribe([this](const plat::Unit&) {
      if (!IsShow) return Warn("a close for a video this slot is not showing; ignored");
      IsShow = false;
      Raise(OnVideoAdClosed);
    }));
    handlers_.push_back(m.RewardedVideoAdShowFailed.Subscribe([this](const std::string& why) {
      if (!IsShow) return Warn("a show failure for a video this slot is not showing; ignored");
      IsShow = false;
      Warn("the video could not be shown: " + why);
      Raise(OnFailed);
    }));
  }
  m.Init(adUnitId, Format::RewardedVideo);
}

bool SecondVideoAd::Show() {
  auto* sdk = Networks::Current();
  // Asks the SDK directly instead of reading IsValid, and requires handlers, without which neither
  // the reward nor the close would be noticed.
  if (!sdk || handlers_.empty() || !sdk->Second().IsRewardedVideoAvailable()) return false;
  Raise(WillShow);
  sdk->Second().ShowRewardedVideo();
  IsShow = true;
  return true;
}

void SecondVideoAd::DisposeAd() {
  handlers_.clear();
  IsValid = false;
  IsShow = false;
}

void SecondVideoAd::OnAppPause(bool pauseStatus) {
  if (auto* sdk = Networks::Current(); sdk && !handlers_.empty())
    sdk->Second().OnApplicationPause(pauseStatus);
}

}  // namespace Lark
