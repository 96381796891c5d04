/*
 * Turns calls on three kinds of advert into backend requests, and the backend's answers back into
 * events. LoadAd asks whether the unit can be filled; a good answer places the banner or, for the
 * full-screen kinds, sets loaded_, which Show requires and uses up before it presents the advert.
 * Subscriptions for requests and showings are kept in members, so they last as long as the advert
 * or until replaced. The banner and interstitial also guard their backend answers with alive_,
 * because those objects can be destroyed while an answer is on its way.
 */
#include "platform/ads/FirstNetwork.h"

#include "platform/ads/Emit.h"
#include "platform/ads/Networks.h"
#include "platform/core/Log.h"

namespace plat::ads {

namespace {

constexpr const char* kTag = "adverts (first network): ";

// Reports a backend answer that outlived its advert. The caller passes its own copy of the slot
// name, since the advert's members can no longer be read.
void Late(const std::string& slot, const char* what) {
  log::Warn(std::string(kTag) + slot + ": " + what + " for an advert that is gone; ignored");
}

}  // namespace

// BannerView ---------------------------------------------------------------------------------

BannerView::BannerView(Networks& networks, std::string unit, BannerSize size, AdPosition)
    : networks_(networks),
      unit_(std::move(unit)),
      format_(size == BannerSize::MediumRectangle ? Format::Rectangle : Format::Banner) {}

// The callbacks test whether the flag still exists, not its value: they hold weak pointers, and
// lock() fails once alive_ is gone. As the last member declared, alive_ is destroyed first, so a
// callback raised while the placement or the request is being torn down already finds it expired.
BannerView::~BannerView() {
  *alive_ = false;
}

void BannerView::LoadAd() {
  const std::string slot = SlotName(Network::First, format_);
  if (unit_.empty()) {
    log::Warn(std::string(kTag) + slot + ": no unit ID; nothing is requested");
    // The failure is put off by a frame so that the event comes after LoadAd has returned, as a
    // real answer would.
    request_ = AfterFrames(1, [this] { Emit(OnAdFailedToLoad, std::string("no unit ID")); });
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  request_ = networks_.GetBackend().Request(
      Network::First, format_, unit_, [this, alive, slot](Result<void> r) {
        if (!alive.lock()) return Late(slot, "a load answer");
        if (!r) {
          Emit(OnAdFailedToLoad, r.error());
          return;
        }
        // A placement is made once and kept, so loading the same view again reuses it.
        if (!placement_) {
          placement_ = networks_.GetBackend().PlaceBanner(Network::First, format_, unit_, [this] {
            // The network opens its page; the player comes back later.
            Emit(OnAdLeavingApplication);
            request_ = AfterFrames(1, [this] { Emit(OnAdClosed); });
          });
        }
        // Show or Hide may have been called while the load was under way; visible_ remembers the
        // last of them. A view never shown stays hidden after loading.
        if (placement_) placement_->SetVisible(visible_);
        // Raised last, because a listener may destroy this view and no member may be touched after
        // that.
        Emit(OnAdLoaded);
      });
}

void BannerView::Show() {
  visible_ = true;
  if (placement_) placement_->SetVisible(true);
}

void BannerView::Hide() {
  visible_ = false;
  if (placement_) placement_->SetVisible(false);
}

bool BannerView::Visible() const {
  return placement_ && placement_->Visible();
}

// InterstitialAd -----------------------------------------------------------------------------

InterstitialAd::InterstitialAd(Networks& networks, std::string unit)
    : networks_(networks), unit_(std::move(unit)) {}

InterstitialAd::~InterstitialAd() {
  *alive_ = false;
}

void InterstitialAd::LoadAd() {
  const std::string slot = SlotName(Network::First, Format::Interstitial);
  if (unit_.empty()) {
    log::Warn(std::string(kTag) + slot + ": no unit ID; nothing is requested");
    request_ = AfterFrames(1, [this] { Emit(OnAdFailedToLoad, std::string("no unit ID")); });
    return;
  }
  std::weak_ptr<bool> alive = alive_;
  request_ = networks_.GetBackend().Request(Network::First, Format::Interstitial, unit_,
                                            [this, alive, slot](Result<void> r) {
                                              if (!alive.lock()) return Late(slot, "a load answer");
                                              // Set before the event, so a listener to OnAdLoaded
                                              // can call Show straight away.
                                              loaded_ = r.ok();
                                              if (r)
                                                Emit(OnAdLoaded);
                                              else
                                                Emit(OnAdFailedToLoad, r.error());
                                            });
}

void InterstitialAd::Show() {
  const std::string slot = SlotName(Network::First, Format::Interstitial);
  if (!loaded_) {
    log::Warn(std::string(kTag) + slot + ": shown before it loaded");
    return;
  }
  // Used up before presenting: a second Show is refused until another LoadAd succeeds.
  loaded_ = false;
  std::weak_ptr<bool> alive = alive_;
  Presentation p;
  p.opened = [this, alive, slot] {
    if (!alive.lock()) return Late(slot, "an opening");
    Emit(OnAdOpening);
  };
  p.closed = [this, alive, slot] {
    if (!alive.lock()) return Late(slot, "a close");
    Emit(OnAdClosed);
  };
  // This network reports no show failure: the advert simply closes.
  p.failed = [this, alive, slot](const std::string& why) {
    if (!alive.lock()) return Late(slot, "a show failure");
    log::Warn(std::string(kTag) + slot + ": " + why);
    Emit(OnAdClosed);
  };
  showing_ = networks_.GetBackend().Present(Network::First, Format::Interstitial, unit_, p);
}

// RewardedVideoAd ----------------------------------------------------------------------------

void RewardedVideoAd::LoadAd(const std::string& unit) {
  const std::string slot = SlotName(Network::First, Format::RewardedVideo);
  if (unit.empty()) {
    log::Warn(std::string(kTag) + slot + ": no unit ID; nothing is requested");
    request_ = AfterFrames(1, [this] { Emit(OnAdFailedToLoad, std::string("no unit ID")); });
    return;
  }
  // The video in hand is still unused, so no new request is made. With unit A loaded, LoadAd of A
  // just repeats the event a frame later, while LoadAd of B goes on to drop A and ask for B.
  if (loaded_ && unit == unit_) {
    request_ = AfterFrames(1, [this] { Emit(OnAdLoaded); });
    return;
  }
  unit_ = unit;
  // Until the new answer arrives Show is refused, so the earlier unit's video cannot be presented
  // under the new unit.
  loaded_ = false;
  // There is no alive_ guard here, unlike in the other two: this object is meant to last for the
  // whole process.
  request_ = networks_.GetBackend().Request(Network::First, Format::RewardedVideo, unit_,
                                            [this](Result<void> r) {
                                              loaded_ = r.ok();
                                              if (r)
                                                Emit(OnAdLoaded);
                                              else
                                                Emit(OnAdFailedToLoad, r.error());
                                            });
}

void RewardedVideoAd::Show() {
  const std::string slot = SlotName(Network::First, Format::RewardedVideo);
  if (!loaded_) {
    log::Warn(std::string(kTag) + slot + ": shown before a video loaded");
    return;
  }
  loaded_ = false;
  // Showing is true from this call on, even before the video opens, and goes back to false on a
  // close or a failure.
  showing_now_ = true;
  Presentation p;
  p.opened = [this] { Emit(OnAdOpening); };
  // The reward is an event of its own. A close follows unrewarded or failed videos too, so a
  // listener must not take OnAdClosed as proof of a reward.
  p.rewarded = [this] { Emit(OnAdRewarded); };
  p.closed = [this] {
    // Cleared before the event, so a listener to OnAdClosed already sees Showing() as false.
    showing_now_ = false;
    Emit(OnAdClosed);
  };
  // No show failure on this network either: a video that cannot play closes unrewarded.
  p.failed = [this, slot](const std::string& why) {
    log::Warn(std::string(kTag) + slot + ": " + why);
    showing_now_ = false;
    Emit(OnAdClosed);
  };
  showing_ = networks_.GetBackend().Present(Network::First, Format::RewardedVideo, unit_, p);
}

}  // namespace plat::ads
