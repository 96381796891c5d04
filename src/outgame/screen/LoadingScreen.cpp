#include "outgame/screen/LoadingScreen.h"

#include <random>

#include "app/KTGameManager.h"
#include "app/SceneLoader.h"
#include "common/Service.h"
#include "game/StoryProgressService.h"
#include "outgame/ads/OutgameAds.h"
#include "outgame/chara/BrotherSelectableView.h"
#include "outgame/screen/OutgameScreenHolder.h"
#include "platform/core/Log.h"
#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"
#include "platform/ui/World.h"

namespace Lark {

void LoadingScreen::Bind(plat::ui::Fields& f) {
  f.Ref("progress", progress);
  f.Refs("views", views);
}

void LoadingScreen::OnPrepareShow() {
  OutgameAds::HideFullScreenAd();
  float wait = KM::I().GetParam("wait_time_loading", kDefaultWaitSeconds);
  if (!(wait >= 0) || wait > 60) {
    plat::log::Warn("wait_time_loading " + std::to_string(wait) + " is out of range; " +
                    std::to_string(kDefaultWaitSeconds) + " s instead");
    wait = kDefaultWaitSeconds;
  }
  if (tween_) tween_->Kill();
  if (progress) {
    progress->GetNode().SetActive(true);
    progress->SetValue(0, false);
    plat::ui::Slider* bar = progress;
    if (auto* w = GetNode().GetWorld()) {
      tween_ = w->GetTweens().Value(0, 1, wait, [bar](float v) { bar->SetValue(v, false); });
      tween_->SetEase(plat::ui::Ease::Linear).SetTarget(bar->GetNode());
      tween_->OnComplete([this] { Completed(); });
    }
  } else {
    Invoke(wait, [this] { Completed(); });
  }
  OutgameAds::ShowRectangleBanner();
  OutgameAds::HideBanner();
  std::random_device rd;
  brother_ = std::uniform_int_distribution<int>(1, 6)(rd);
  // A view is made for the first brother; later showings move it on to the one drawn then.
  for (BrotherSelectableView* v : views) {
    if (!v) continue;
    if (views_made_)
      v->Select(brother_);
    else
      v->Init(brother_, nullptr);
  }
  views_made_ = true;
}

void LoadingScreen::Completed() {
  tween_.reset();
  if (progress) progress->GetNode().SetActive(false);
  auto* story = Service::StoryProgress();
  const bool home_ed = story && story->IsHomeED;
  if (story) story->IsHomeED = false;
  OutgameScreenHolder::CurrentScreen() =
      home_ed ? OutgameScreenDef::Home : OutgameScreenDef::StorySelect;
  OutgameAds::HideFullScreenAd();
  OutgameAds::HideRectangleBanner();
  if (!LarkSceneLoader::IsInBuild(SceneDef::Story)) {
    // Nothing to play yet: the outgame comes back on the screen the story would return to.
    plat::log::Warn("the story scene is not in this build; back to the outgame");
    LarkSceneLoader::Load(SceneDef::Outgame);
    return;
  }
  LarkSceneLoader::Load(SceneDef::Story);
}

void LoadingScreen::OnPrepareHide() {
  // Left before its end (a reboot, a test): the story must not load over another screen.
  if (tween_) tween_->Kill();
  tween_.reset();
  CancelInvokes();
  OutgameAds::ShowBanner();
}

void LoadingScreen::OnDestroy() {
  if (tween_) tween_->Kill();
}

}  // namespace Lark
