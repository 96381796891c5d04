// The first screen of the outgame scene: the managed brother in front of the panorama, his
// name and story marks, the chip count, the ways to his stories, to the menu and to a rewarded
// video, the two ending re-reads and a rotating event banner. Each showing after the tutorial
// runs the notices: start-up announcements, the sister-app reward, the other-app introduction,
// then one of the push opt-in, the review appeal or a full-screen advert.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "outgame/screen/ScreenBase.h"
#include "platform/core/RoutineRunner.h"
#include "platform/ui/Forward.h"

namespace Lark {

class BaseAnimator;
class CharaNameView;
class CharaStoryStatus;
class EventBannerEntity;
class HomeCharaSelector;

class HomeScreen final : public ScreenBase {
 public:
  static constexpr const char* kTypeName = "HomeScreen";
  static constexpr int kNoticeWaitFrames = 45;
  static constexpr double kBannerInterval = 5;
  static constexpr double kBannerTapInterval = 1;
  const char* TypeName() const override { return kTypeName; }
  HomeScreen() : ScreenBase(OutgameScreenDef::Home) {}

  void Bind(plat::ui::Fields& f) override;
  void Awake() override;
  void OnPrepareShow() override;
  void OnShown() override;
  void OnPrepareHide() override;
  void OnHidden() override;

  void ShowPopupReadAgainED(int chapter);
  void ShowPlayAdPopup();
  void ShowTutorialIfNeeded();
  void ShowPopupComingSoon(int charaId);
  void ShowReviewPopup();
  void RefreshPlayerUI();
  void UpdateEDButton(int charaId);
  void SetCharacterColor();
  // Plays `stateName` on every part; only the first reports back.
  void PlayPartsAnim(const std::string& stateName, std::function<void()> onFinished);
  void UpdateBanner(const EventBannerEntity& entity, int index);

  // What a test or a script waits for.
  bool NoticesRunning() const { return announce_view_ != 0; }
  int BannerIndex() const { return _bannerIndex; }

 private:
  void OnStoryButton();
  void OnMenuButton();
  void OnCharaChanged(int newIndex);
  void SetAdMovieButtonUI();
  void RefreshMenuBadge();
  plat::Routine Notices();
  plat::Routine InstalledAppReward();
  plat::Routine IntroduceOtherApp();
  plat::Routine FinalNotice();
  plat::Routine TutorialLater();
  plat::Routine BannerRotation();
  void OpenBannerUrl(const std::string& url);

  void SelectorSetActive(bool active);
  void ApplyStoryStatus(int charaIndex, int progress);

  plat::ui::Button* _toStorySelect = nullptr;
  plat::ui::Button* _toMenuButton = nullptr;
  plat::ui::Button* _adMovieButton = nullptr;
  plat::ui::Node* _adMovieLabel = nullptr;
  plat::ui::Button* _neetEDButton = nullptr;
  plat::ui::Button* _starEDButton = nullptr;
  HomeCharaSelector* _selector = nullptr;
  plat::ui::Text* _chipCountText = nullptr;
  plat::ui::Text* _adText = nullptr;
  CharaNameView* _charaName = nullptr;
  plat::ui::Image* _polygon = nullptr;
  std::vector<BaseAnimator*> _partsAnimators;
  BaseAnimator* _toStoryAnimator = nullptr;
  plat::ui::Node* _movieRestLabel = nullptr;
  CharaStoryStatus* _charaStoryStatus = nullptr;
  plat::ui::CanvasGroup* _menuNotify = nullptr;
  plat::ui::Node* _filter = nullptr;
  plat::ui::Image* _bannerImg = nullptr;
  plat::ui::Button* _banner = nullptr;
  BaseAnimator* _bannerAnim = nullptr;

  plat::RoutineRunner::Id announce_view_ = 0;
  plat::RoutineRunner::Id banner_rotation_ = 0;
  std::string banner_url_;
  std::set<int> warned_banners_;
  double last_banner_tap_ = -1e9;
  int _bannerIndex = -1;
  bool _enableToStorySelect = true;
  bool _showingAdPop = false;
};

}  // namespace Lark
