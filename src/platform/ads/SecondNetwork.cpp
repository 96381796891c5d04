/*
 * Runs two separate advert flows over the shared backend, one for interstitials and one for
 * rewarded video. Init stores a key and opens the flow. An interstitial is then loaded and shown
 * on request, while a video is requested by Init and again when a show closes or fails. Backend
 * answers update the ready flags first and then go out through the public subjects.
 */
#include "platform/ads/SecondNetwork.h"

#include "platform/ads/Emit.h"
#include "platform/ads/Networks.h"
#include "platform/core/Log.h"

namespace plat::ads {

namespace {
constexpr const char* kTag = "adverts (second network): ";
}

// An empty key is only warned about: the format still counts as initialised, and the missing key
// shows later as a failed interstitial load or an unavailable video.
void Mediation::Init(const std::string& appKey, Format format) {
  const std::string slot = SlotName(Network::Second, format);
  if (appKey.empty()) log::Warn(std::string(kTag) + slot + ": initialised without an app key");
  if (format == Format::RewardedVideo) {
    video_key_ = appKey;
    video_init_ = true;
    // While a video is on screen its closed or failed handler makes the next request, so Init must
    // not make one too.
    if (!video_available_ && !video_showing_) RequestVideo();
  } else if (format == Format::Interstitial) {
    interstitial_key_ = appKey;
    interstitial_init_ = true;
  } else {
    log::Warn(std::string(kTag) + slot + ": this network serves no banners");
  }
}

bool Mediation::Initialized(Format format) const {
  return format == Format::RewardedVideo ? video_init_
                                         : format == Format::Interstitial && interstitial_init_;
}

void Mediation::ValidateIntegration() const {
  log::Debug(std::string(kTag) + "interstitial " + (interstitial_init_ ? "set up" : "not set up") +
             ", rewarded video " + (video_init_ ? "set up" : "not set up") +
             ", client-side reward callbacks " + (client_side_callbacks_ ? "on" : "off"));
}

void Mediation::OnApplicationPause(bool paused) {
  // Every slot of this network passes the pause on; the SDK hears each change once.
  if (paused == paused_) return;
  paused_ = paused;
  networks_.GetBackend().OnApplicationPause(paused);
}

void Mediation::LoadInterstitial() {
  const std::string slot = SlotName(Network::Second, Format::Interstitial);
  // Cleared before anything else, so an advert from an earlier load does not count as ready while
  // this one is pending or after it fails.
  interstitial_ready_ = false;
  if (!interstitial_init_ || interstitial_key_.empty()) {
    log::Warn(std::string(kTag) + slot + ": loaded before it was initialised with an app key");
    interstitial_request_ =
        AfterFrames(1, [this] { Emit(InterstitialAdLoadFailed, std::string("not initialised")); });
    return;
  }
  interstitial_request_ = networks_.GetBackend().Request(
      Network::Second, Format::Interstitial, interstitial_key_, [this](Result<void> r) {
        // The flag is set before the event goes out, so a listener may call ShowInterstitial
        // straight from InterstitialAdReady.
        interstitial_ready_ = r.ok();
        if (r)
          Emit(InterstitialAdReady);
        else
          Emit(InterstitialAdLoadFailed, r.error());
      });
}

void Mediation::ShowInterstitial() {
  if (!interstitial_ready_) {
    interstitial_showing_ =
        AfterFrames(1, [this] { Emit(InterstitialAdShowFailed, std::string("not ready")); });
    return;
  }
  // One load pays for one show: a second show fails with "not ready" until another load succeeds.
  interstitial_ready_ = false;
  Presentation p;
  p.opened = [this] { Emit(InterstitialAdOpened); };
  p.closed = [this] { Emit(InterstitialAdClosed); };
  p.failed = [this](const std::string& why) { Emit(InterstitialAdShowFailed, why); };
  interstitial_showing_ =
      networks_.GetBackend().Present(Network::Second, Format::Interstitial, interstitial_key_, p);
}

void Mediation::RequestVideo() {
  // Without a key there is nothing to ask for, and no retry is scheduled; a later Init with a key
  // starts the requests.
  if (video_key_.empty()) {
    SetVideoAvailable(false);
    return;
  }
  video_request_ =
      networks_.GetBackend().Request(Network::Second, Format::RewardedVideo, video_key_,
                                     [this](Result<void> r) { SetVideoAvailable(r.ok()); });
}

void Mediation::SetVideoAvailable(bool available) {
  // Emits even when the value is unchanged. If the request after a show fails, listeners hear
  // false when the show starts and false again here.
  video_available_ = available;
  Emit(RewardedVideoAvailabilityChanged, available);
}

void Mediation::ShowRewardedVideo() {
  if (!video_available_) {
    video_showing_sub_ =
        AfterFrames(1, [this] { Emit(RewardedVideoAdShowFailed, std::string("no video")); });
    return;
  }
  // Both flags change before the event: a listener that calls Init from it finds a video showing
  // and so starts no request.
  video_available_ = false;
  video_showing_ = true;
  Emit(RewardedVideoAvailabilityChanged, false);
  Presentation p;
  p.opened = [this] { Emit(RewardedVideoAdOpened); };
  p.rewarded = [this] { Emit(RewardedVideoAdRewarded); };
  p.closed = [this] {
    video_showing_ = false;
    Emit(RewardedVideoAdClosed);
    // The next video is fetched by the SDK itself.
    RequestVideo();
  };
  p.failed = [this](const std::string& why) {
    video_showing_ = false;
    Emit(RewardedVideoAdShowFailed, why);
    RequestVideo();
  };
  video_showing_sub_ =
      networks_.GetBackend().Present(Network::Second, Format::RewardedVideo, video_key_, p);
}

}  // namespace plat::ads
