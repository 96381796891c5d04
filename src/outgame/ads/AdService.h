// Banners, full-screen adverts and rewarded videos from two networks: the first network is
// always tried first and the second takes over when the first cannot serve. Full-screen adverts
// come at the rate and interval of master data; a rewarded video grants star chips up to a
// daily limit. Made by the game manager at every start-up and reached as Service::Ad(); a new
// service has new slots, and disposing the old one (a reboot) detaches all of its slots.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "game/GameContext.h"

namespace Lark {

class PlayerService;
class StoryProgressService;
class TutorialService;
class KTAbstractAd;
class FirstBannerAd;
class FirstRectangleBannerAd;
class FirstInterstitialAd;
class FirstVideoAd;
class SecondInterstitialAd;
class SecondVideoAd;

class AdService {
 public:
  using Callback = std::function<void()>;

  // What the service needs from outside the game rules; the game manager fills it.
  struct Outside {
    // The active scene and outgame screen: a full-screen advert that loads after they changed
    // is not shown.
    std::function<std::string()> where;
    std::function<void(float bgm, float se, float voice)> set_volumes;
    // Pushes the next master-version check back by so many seconds.
    std::function<void(int64_t)> delay_master_check;
    // A whole number drawn uniformly from 1 to 99.
    std::function<int()> draw;
  };

  // How the last rewarded video ended.
  enum class VideoEnd { None, Rewarded, NotCompleted, Unavailable };

  AdService(GameContext context, PlayerService& player, StoryProgressService& story,
            TutorialService& tutorial, Outside outside);
  ~AdService();
  AdService(const AdService&) = delete;
  AdService& operator=(const AdService&) = delete;

  void LoadAdOnBoot();
  void ShowBanner();
  void HideBanner();
  void LoadRectangleBanner();
  void ShowRectangleBanner();
  void HideRectangleBanner();
  void LoadFullScreenAd(Callback successCB, Callback failedCB);
  void ShowFullScreenAd(Callback successCB, Callback failedCB);
  void HideFullScreenAd();
  void LoadRewardedVideo();
  // `successCB` after a video watched to its reward, once the chips are granted; `failedCB`
  // when none could be played or it was closed before the reward (LastVideoEnd says which).
  void ShowRewardVideoAd(Callback successCB, Callback failedCB);
  bool CanShowVideoAd() const;
  int GetRemainingDailyVideoAdCount() const;
  int GetVideoAdRewardChipCount() const;
  void EarnVideoAdReward();
  void OnAppPause(bool pauseStatus);
  std::string GetSdkId(const std::string& key) const;

  bool CanShowFullScreenAd();
  // Every slot detached from its network; the service stays usable (a later request loads
  // anew).
  void DisposeAll();
  VideoEnd LastVideoEnd() const { return last_video_end_; }

  bool IsFirstFullScreenAdRequest = true;

  std::unique_ptr<FirstBannerAd> FirstBannerAdInstance;
  std::unique_ptr<FirstRectangleBannerAd> FirstRectangleBannerAdInstance;
  std::unique_ptr<FirstInterstitialAd> FirstInterstitialAdInstance;
  std::unique_ptr<FirstVideoAd> FirstVideoAdInstance;
  std::unique_ptr<SecondInterstitialAd> SecondInterstitialAdInstance;
  std::unique_ptr<SecondVideoAd> SecondVideoAdInstance;

 private:
  void Mute();
  void Silence();
  void RestoreVolumes();
  void LoadSlot(KTAbstractAd& slot);
  // The rate and interval of master data, each read with a warning when it makes no sense.
  float FullScreenRate() const;
  int64_t FullScreenInterval() const;

  GameContext context_;
  PlayerService& player_;
  StoryProgressService& story_;
  TutorialService& tutorial_;
  Outside outside_;
  VideoEnd last_video_end_ = VideoEnd::None;
  bool showing_video_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Lark
