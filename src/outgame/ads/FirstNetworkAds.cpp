/*
 * Puts the first network's banner, full-screen advert and video behind the slot interface that the
 * advert service drives. Loading creates or fetches the network's object and subscribes to its
 * events; those events set IsValid, which Show requires, and pass the outcome on through the
 * slot's callbacks. The three differ in lifetime: a banner view is kept across loads, a
 * full-screen advert is made anew for each load, and the video object belongs to the SDK.
 */
#include "outgame/ads/FirstNetworkAds.h"

#include <utility>

#include "platform/ads/Networks.h"

namespace Lark {

// FirstBannerAd ------------------------------------------------------------------------------

void FirstBannerAd::LoadAd(const std::string& adUnitId) {
  AdUnitId = adUnitId;
  if (!IsMasterEnabled()) {
    Raise(OnFailedToLoad);
    return;
  }
  // An existing view answers at once, even if its advert is still loading; Show then refuses
  // because IsValid is not set.
  if (view_) {
    Raise(OnLoaded);
    return;
  }
  auto* sdk = Sdk();
  if (!sdk) {
    Raise(OnFailedToLoad);
    return;
  }
  view_ = std::make_unique<plat::ads::BannerView>(*sdk, adUnitId, Size(), Position());
  handlers_.push_back(view_->OnAdLoaded.Subscribe([this](const plat::Unit&) {
    IsValid = true;
    // A banner refreshes on its own; only the request that asked hears of it.
    Callback cb = std::exchange(OnLoaded, nullptr);
    Raise(cb);
  }));
  handlers_.push_back(view_->OnAdFailedToLoad.Subscribe([this](const std::string& why) {
    IsValid = false;
    Warn("no banner: " + why);
    Raise(OnFailedToLoad);
  }));
  handlers_.push_back(view_->OnAdClosed.Subscribe([this](const plat::Unit&) {
    Raise(OnClosed);
    IsShow = false;
  }));
  handlers_.push_back(
      view_->OnAdLeavingApplication.Subscribe([this](const plat::Unit&) { IsShow = false; }));
  view_->LoadAd();
  // Hidden from the start, so that the banner comes up through Show and not by itself once it has
  // loaded.
  view_->Hide();
}

bool FirstBannerAd::Show() {
  if (!view_ || !IsValid) return false;
  Raise(WillShow);
  view_->Show();
  IsShow = true;
  return true;
}

void FirstBannerAd::Hide() {
  // The view and IsValid stay as they are, so a later Show needs no new load.
  if (view_) view_->Hide();
  IsShow = false;
}

void FirstBannerAd::DisposeAd() {
  // The handlers go before the view, so nothing it reports while being destroyed reaches this
  // slot.
  handlers_.clear();
  view_.reset();
  IsValid = false;
  IsShow = false;
}

// FirstInterstitialAd ------------------------------------------------------------------------

void FirstInterstitialAd::LoadAd(const std::string& adUnitId) {
  AdUnitId = adUnitId;
  if (!IsMasterEnabled()) {
    Raise(OnFailedToLoad);
    return;
  }
  // Drops the previous advert together with its handlers, which would otherwise pile up with each
  // load.
  DisposeAd();
  auto* sdk = Sdk();
  if (!sdk) {
    Raise(OnFailedToLoad);
    return;
  }
  ad_ = std::make_unique<plat::ads::InterstitialAd>(*sdk, adUnitId);
  handlers_.push_back(ad_->OnAdLoaded.Subscribe([this](const plat::Unit&) {
    if (IsValid) return Warn("the network reported the advert loaded twice; ignored");
    IsValid = true;
    Raise(OnLoaded);
  }));
  handlers_.push_back(ad_->OnAdFailedToLoad.Subscribe([this](const std::string& why) {
    Warn("no full-screen advert: " + why);
    Raise(OnFailedToLoad);
  }));
  handlers_.push_back(ad_->OnAdClosed.Subscribe([this](const plat::Unit&) {
    // The callback is copied and the slot emptied before it runs, so it may start a new load
    // without that load being disposed afterwards.
    Callback cb = OnClosed;
    DisposeAd();
    Raise(cb);
  }));
  ad_->LoadAd();
}

bool FirstInterstitialAd::Show() {
  if (!ad_ || !IsValid || !ad_->IsLoaded()) return false;
  Raise(WillShow);
  ad_->Show();
  // An advert serves for one showing; another Show is refused until a new load succeeds.
  IsValid = false;
  IsShow = true;
  return true;
}

void FirstInterstitialAd::DisposeAd() {
  handlers_.clear();
  ad_.reset();
  IsValid = false;
  IsShow = false;
}

// FirstVideoAd -------------------------------------------------------------------------------

void FirstVideoAd::LoadAd(const std::string& adUnitId) {
  // No failure is raised when the network is off or has no SDK; the caller finds out when Show
  // returns false.
  if (!IsMasterEnabled()) return;
  AdUnitId = adUnitId;
  auto* sdk = Sdk();
  if (!sdk) return;
  video_ = &sdk->FirstVideo();
  // The video object is shared: its handlers are attached once, or every event would come as
  // often as the slot was loaded.
  if (handlers_.empty()) {
    handlers_.push_back(video_->OnAdLoaded.Subscribe([this](const plat::Unit&) {
      IsValid = true;
      Raise(OnLoaded);
    }));
    handlers_.push_back(video_->OnAdFailedToLoad.Subscribe([this](const std::string& why) {
      IsValid = false;
      Warn("no video: " + why);
      Raise(OnFailedToLoad);
    }));
    handlers_.push_back(video_->OnAdRewarded.Subscribe([this](const plat::Unit&) {
      if (!IsShow) return Warn("a reward for a video this slot is not showing; ignored");
      Raise(OnVideoAdSucceeded);
    }));
    handlers_.push_back(video_->OnAdClosed.Subscribe([this](const plat::Unit&) {
      if (!IsShow) return Warn("a close for a video this slot is not showing; ignored");
      // The state is reset first, so the callback sees a slot that is no longer showing. The
      // callback may also dispose the slot, hence the check before the next load.
      IsValid = false;
      IsShow = false;
      Raise(OnVideoAdClosed);
      // The next video is on its way before the player asks for it.
      if (video_ && !handlers_.empty()) video_->LoadAd(AdUnitId);
    }));
  }
  video_->LoadAd(adUnitId);
}

bool FirstVideoAd::Show() {
  if (!IsValid) return false;
  Raise(WillShow);
  // WillShow has already run here, so a false result can leave the sound off until the caller
  // restores it.
  if (!video_ || !video_->IsLoaded()) return false;
  video_->Show();
  IsShow = true;
  return true;
}

void FirstVideoAd::DisposeAd() {
  handlers_.clear();
  // Only the pointer is dropped, as the SDK owns the video. The next LoadAd fetches it again and,
  // with the handlers gone, subscribes anew.
  video_ = nullptr;
  IsValid = false;
  IsShow = false;
}

}  // namespace Lark
