// The first advertising network's SDK. A banner view and an interstitial are objects of their
// own: their events reach only their own listeners, and destroying one withdraws its request
// and takes it off the screen. The rewarded video is one object for the whole process
// (Networks::FirstVideo): its events reach every listener attached to it, so a listener must
// be detached (its subscription dropped) when its owner goes.
//
// Events come on the main thread, on a later frame than the call that caused them. A unit ID
// that is empty fails the load at once, with a warning.
#pragma once

#include <memory>
#include <string>

#include "platform/ads/AdBackend.h"
#include "platform/core/Subject.h"

namespace plat::ads {

class Networks;

enum class BannerSize { Standard, MediumRectangle };
enum class AdPosition { Bottom, Top };

class BannerView {
 public:
  BannerView(Networks& networks, std::string unit, BannerSize size, AdPosition position);
  ~BannerView();
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  void LoadAd();
  void Show();
  void Hide();
  bool Visible() const;

  Subject<Unit> OnAdLoaded;
  Subject<std::string> OnAdFailedToLoad;
  Subject<Unit> OnAdClosed;
  Subject<Unit> OnAdLeavingApplication;

 private:
  Networks& networks_;
  std::string unit_;
  Format format_;
  bool visible_ = false;
  Subscription request_;
  std::unique_ptr<BannerPlacement> placement_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class InterstitialAd {
 public:
  InterstitialAd(Networks& networks, std::string unit);
  ~InterstitialAd();
  InterstitialAd(const InterstitialAd&) = delete;
  InterstitialAd& operator=(const InterstitialAd&) = delete;

  void LoadAd();
  bool IsLoaded() const { return loaded_; }
  // Does nothing unless loaded; an advert is shown once.
  void Show();

  Subject<Unit> OnAdLoaded;
  Subject<std::string> OnAdFailedToLoad;
  Subject<Unit> OnAdOpening;
  Subject<Unit> OnAdClosed;

 private:
  Networks& networks_;
  std::string unit_;
  bool loaded_ = false;
  Subscription request_;
  Subscription showing_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class RewardedVideoAd {
 public:
  explicit RewardedVideoAd(Networks& networks) : networks_(networks) {}
  RewardedVideoAd(const RewardedVideoAd&) = delete;
  RewardedVideoAd& operator=(const RewardedVideoAd&) = delete;

  // A later load replaces the unit; a video already loaded for it is reported loaded again.
  void LoadAd(const std::string& unit);
  bool IsLoaded() const { return loaded_; }
  void Show();
  bool Showing() const { return showing_now_; }

  Subject<Unit> OnAdLoaded;
  Subject<std::string> OnAdFailedToLoad;
  Subject<Unit> OnAdOpening;
  Subject<Unit> OnAdRewarded;
  Subject<Unit> OnAdClosed;

 private:
  Networks& networks_;
  std::string unit_;
  bool loaded_ = false;
  bool showing_now_ = false;
  Subscription request_;
  Subscription showing_;
};

}  // namespace plat::ads
