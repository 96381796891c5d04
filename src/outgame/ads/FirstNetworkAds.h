// The first network's slots: the bottom banner, the top medium rectangle, the full-screen
// interstitial and the rewarded video. The banner and the interstitial own their SDK objects;
// the video listens to the network's one shared video object, attaching its handlers once.
#pragma once

#include <memory>

#include "outgame/ads/KTAbstractAd.h"
#include "platform/ads/FirstNetwork.h"

namespace Lark {

// The loading, showing and hiding code here also serves the rectangle slot, which inherits it
// unchanged and overrides only the names, keys, size and position.
class FirstBannerAd : public KTAbstractAd {
 public:
  explicit FirstBannerAd(GameContext context) : KTAbstractAd(std::move(context)) {}
  // Each concrete slot disposes itself, because the base destructor runs after the derived members
  // are gone and DisposeAd is pure virtual there. The qualified name spells out which version runs
  // during destruction.
  ~FirstBannerAd() override { FirstBannerAd::DisposeAd(); }

  void LoadAd(const std::string& adUnitId) override;
  bool Show() override;
  void Hide() override;
  void DisposeAd() override;
  const char* ClassName() const override { return "FirstBannerAd"; }
  const char* MasterSwitchKey() const override { return "first_network_banner_ad_enabled"; }
  const char* UnitIdKey() const override { return "first_network_banner_id"; }

 protected:
  // Virtual, so a subclass changes the shape and place of the banner without touching the request
  // code. In this class's own constructor and destructor the calls resolve to these defaults.
  virtual plat::ads::BannerSize Size() const { return plat::ads::BannerSize::Standard; }
  virtual plat::ads::AdPosition Position() const { return plat::ads::AdPosition::Bottom; }

 private:
  // Sole owner of the view: resetting or replacing the pointer destroys the view it held.
  std::unique_ptr<plat::ads::BannerView> view_;
};

class FirstRectangleBannerAd final : public FirstBannerAd {
 public:
  using FirstBannerAd::FirstBannerAd;
  const char* ClassName() const override { return "FirstRectangleBannerAd"; }
  // Its own switch and unit keys let the rectangle be enabled and configured independently of the
  // bottom banner.
  const char* MasterSwitchKey() const override { return "first_network_rectangle_ad_enabled"; }
  const char* UnitIdKey() const override { return "first_network_rectangle_id"; }

 protected:
  plat::ads::BannerSize Size() const override { return plat::ads::BannerSize::MediumRectangle; }
  plat::ads::AdPosition Position() const override { return plat::ads::AdPosition::Top; }
};

class FirstInterstitialAd final : public KTAbstractAd {
 public:
  explicit FirstInterstitialAd(GameContext context) : KTAbstractAd(std::move(context)) {}
  ~FirstInterstitialAd() override { FirstInterstitialAd::DisposeAd(); }

  void LoadAd(const std::string& adUnitId) override;
  bool Show() override;
  void DisposeAd() override;
  const char* ClassName() const override { return "FirstInterstitialAd"; }
  const char* MasterSwitchKey() const override { return "first_network_interstitial_ad_enabled"; }
  const char* UnitIdKey() const override { return "first_network_interstitial_id"; }

 private:
  // Owned by the slot alone, so the SDK object lives no longer than the slot.
  std::unique_ptr<plat::ads::InterstitialAd> ad_;
};

class FirstVideoAd final : public KTAbstractAd {
 public:
  explicit FirstVideoAd(GameContext context) : KTAbstractAd(std::move(context)) {}
  ~FirstVideoAd() override { FirstVideoAd::DisposeAd(); }

  void LoadAd(const std::string& adUnitId) override;
  bool Show() override;
  void DisposeAd() override;
  const char* ClassName() const override { return "FirstVideoAd"; }
  const char* MasterSwitchKey() const override { return "first_network_video_ad_enabled"; }
  const char* UnitIdKey() const override { return "first_network_video_id"; }

 private:
  // Borrowed from the network, which shares the object, so the slot must not delete it. Null means
  // no video object is attached.
  plat::ads::RewardedVideoAd* video_ = nullptr;
};

}  // namespace Lark
