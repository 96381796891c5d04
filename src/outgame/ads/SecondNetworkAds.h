// The second network's slots: the full-screen interstitial and the rewarded video. The network
// is one process-wide SDK that reports every event to every listener, so each slot attaches its
// handlers once and ignores events that do not belong to an advert it is showing.
#pragma once

#include "outgame/ads/KTAbstractAd.h"

namespace Lark {

class SecondInterstitialAd final : public KTAbstractAd {
 public:
  explicit SecondInterstitialAd(GameContext context) : KTAbstractAd(std::move(context)) {}
  ~SecondInterstitialAd() override { SecondInterstitialAd::DisposeAd(); }

  void LoadAd(const std::string& adUnitId) override;
  bool Show() override;
  void DisposeAd() override;
  void OnAppPause(bool pauseStatus) override;
  const char* ClassName() const override { return "SecondInterstitialAd"; }
  const char* MasterSwitchKey() const override { return "second_network_interstitial_ad_enabled"; }
  const char* UnitIdKey() const override { return "second_network_interstitial_id"; }

 private:
  bool loading_ = false;
};

class SecondVideoAd final : public KTAbstractAd {
 public:
  explicit SecondVideoAd(GameContext context) : KTAbstractAd(std::move(context)) {}
  ~SecondVideoAd() override { SecondVideoAd::DisposeAd(); }

  void LoadAd(const std::string& adUnitId) override;
  bool Show() override;
  void DisposeAd() override;
  void OnAppPause(bool pauseStatus) override;
  const char* ClassName() const override { return "SecondVideoAd"; }
  const char* MasterSwitchKey() const override { return "second_network_video_ad_enabled"; }
  const char* UnitIdKey() const override { return "second_network_video_id"; }
};

}  // namespace Lark
