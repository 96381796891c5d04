// The second advertising network's SDK: one process-wide object (Networks::Second) that is
// initialised with the app key per kind of advert and reports every event to every listener
// attached to it. Its rewarded video loads by itself once initialised and after each show, and
// reports availability changes. It wants to hear when the application pauses.
//
// Events come on the main thread, on a later frame than the call that caused them.
#pragma once

#include <string>

#include "platform/ads/AdBackend.h"
#include "platform/core/Subject.h"

namespace plat::ads {

class Networks;

class Mediation {
 public:
  explicit Mediation(Networks& networks) : networks_(networks) {}
  Mediation(const Mediation&) = delete;
  Mediation& operator=(const Mediation&) = delete;

  // `format` is Interstitial or RewardedVideo. Initialising the video again while none is
  // available asks for one again.
  void Init(const std::string& appKey, Format format);
  bool Initialized(Format format) const;
  // Logs what is set up, as the SDK's integration check does.
  void ValidateIntegration() const;
  void SetClientSideCallbacks(bool on) { client_side_callbacks_ = on; }
  void OnApplicationPause(bool paused);

  void LoadInterstitial();
  bool IsInterstitialReady() const { return interstitial_ready_; }
  void ShowInterstitial();

  bool IsRewardedVideoAvailable() const { return video_available_; }
  void ShowRewardedVideo();

  Subject<Unit> InterstitialAdReady;
  Subject<std::string> InterstitialAdLoadFailed;
  Subject<Unit> InterstitialAdOpened;
  Subject<std::string> InterstitialAdShowFailed;
  Subject<Unit> InterstitialAdClosed;

  Subject<bool> RewardedVideoAvailabilityChanged;
  Subject<Unit> RewardedVideoAdOpened;
  Subject<Unit> RewardedVideoAdRewarded;
  Subject<Unit> RewardedVideoAdClosed;
  Subject<std::string> RewardedVideoAdShowFailed;

 private:
  void RequestVideo();
  void SetVideoAvailable(bool available);

  Networks& networks_;
  std::string interstitial_key_, video_key_;
  bool interstitial_init_ = false, video_init_ = false;
  bool client_side_callbacks_ = false;
  bool interstitial_ready_ = false;
  bool video_available_ = false;
  bool video_showing_ = false;
  bool paused_ = false;
  Subscription interstitial_request_, interstitial_showing_;
  Subscription video_request_, video_showing_sub_;
};

}  // namespace plat::ads
