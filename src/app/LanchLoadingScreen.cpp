/*
 * Runs the download screen, where progress widgets sit beside a character the player can change
 * while waiting. The download flow reaches the screen through an adapter, and buttons and swipes
 * come in through listeners bound on the first Init. Init has to come before Show, because it
 * hides the node and creates the action object that Show plays. A change of character starts in
 * ChangeChara and ends in CompleteTween, and the tweening flag between the two turns away further
 * arrows, swipes and taps.
 */
#include "app/LanchLoadingScreen.h"

#include <cmath>
#include <string>

#include "delivery/ResourceDownloadFlow.h"
#include "game/CharaService.h"
#include "outgame/chara/CharaHolder.h"
#include "outgame/chara/CharaInfo.h"
#include "outgame/chara/CharaSelectDragHandler.h"
#include "outgame/chara/HomeCharaAction.h"
#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Node.h"

namespace Lark {

namespace {
class LaunchLoadingView final : public ResourceDownloadView {
 public:
  explicit LaunchLoadingView(LanchLoadingScreen* screen)
      : screen_(screen), node_(screen ? screen->GetNode().Ref() : plat::ui::NodeRef()) {}
  void Init() override {
    if (node_) screen_->Init();
  }
  void Show() override {
    if (node_) screen_->Show();
  }
  void Hide() override {
    if (node_) screen_->Hide();
  }
  void UpdateProgress(long long current, long long max) override {
    if (node_) screen_->UpdateProgress(current, max);
  }

 private:
  // Not owned, and may dangle once the scene is gone. It is only followed after node_ has tested
  // true.
  LanchLoadingScreen* screen_;
  // Taken once, at construction, while the screen is known to exist. A null screen leaves it
  // empty, so each forwarded call does nothing.
  plat::ui::NodeRef node_;
};
}  // namespace

std::shared_ptr<ResourceDownloadView> MakeDownloadView(LanchLoadingScreen* screen) {
  return std::make_shared<LaunchLoadingView>(screen);
}

LanchLoadingScreen::LanchLoadingScreen() = default;
LanchLoadingScreen::~LanchLoadingScreen() = default;

void LanchLoadingScreen::Bind(plat::ui::Fields& f) {
  f.Ref("progressBar", progressBar);
  f.Ref("progressCountText", progressCountText);
  f.Ref("progressPercentageText", progressPercentageText);
  f.Ref("rightBtn", rightBtn);
  f.Ref("leftBtn", leftBtn);
  f.Ref("tapBtn", tapBtn);
  f.Ref("dragHandler", dragHandler);
  f.Ref("charaInfo", charaInfo);
  f.Ref("charaHolder", charaHolder);
}

void LanchLoadingScreen::Init() {
  Reset();
  currentCharaId = 1;
  tweening = false;
  if (charaInfo) charaInfo->Init(currentCharaId);
  if (charaHolder) charaHolder->Init(currentCharaId, nullptr);

  homeCharaAction = std::make_unique<HomeCharaAction>();
  homeCharaAction->PharaseShowRequestEvent = [this](const std::string& phrase) {
    // The literal text "null" counts as no phrase, just like an empty one, so the card keeps what
    // it shows.
    if (phrase.empty() || phrase == "null" || !charaInfo) return;
    charaInfo->SetPhrase(currentCharaId, phrase);
  };
  homeCharaAction->SetCurrentHomeCharacter(currentCharaId,
                                           charaHolder ? charaHolder->Selected() : nullptr);

  // Init runs again for every download; the buttons are bound once.
  if (bound_) return;
  bound_ = true;
  if (charaHolder) charaHolder->OnChangeCharaComplete.AddListener([this] { CompleteTween(); });
  if (rightBtn) rightBtn->on_click.AddListener([this] { ChangeChara(true); });
  if (leftBtn) leftBtn->on_click.AddListener([this] { ChangeChara(false); });
  if (tapBtn) {
    // Reads homeCharaAction at the moment of the tap, so a listener bound by the first Init still
    // works with the object made by the latest one.
    tapBtn->on_click.AddListener([this] {
      if (!tweening && homeCharaAction) homeCharaAction->PlayNextCharaAction();
    });
  }
  if (dragHandler) {
    dragHandler->OnDragDetected = [this](int direction, std::function<void()> release) {
      OnDragDetectedListener(direction, std::move(release));
    };
  }
}

void LanchLoadingScreen::Reset() {
  GetNode().SetActive(false);
  if (progressCountText) progressCountText->text.clear();
  if (progressPercentageText) progressPercentageText->text.clear();
  if (progressBar) progressBar->SetValue(0, false);
}

void LanchLoadingScreen::Show() {
  GetNode().SetActive(true);
  if (homeCharaAction) homeCharaAction->PlayDefaultCharacterAction();
}

void LanchLoadingScreen::Hide() {
  GetNode().SetActive(false);
}

void LanchLoadingScreen::UpdateProgress(long long Current, long long Max) {
  if (progressCountText)
    progressCountText->text = std::to_string(Current) + "/" + std::to_string(Max);
  // The division is done in floating point, since whole numbers would give 0 until the end. For 2
  // of 3 the rate is about 0.667, shown as "67%".
  const float rate = Max > 0 ? static_cast<float>(Current) / static_cast<float>(Max) : 0.f;
  if (progressPercentageText)
    progressPercentageText->text = std::to_string(std::lround(rate * 100)) + "%";
  if (progressBar) progressBar->SetValue(rate, false);
}

// During a running change this returns without calling `callback`. Otherwise `callback` runs once
// the change has been started, which may be before the slide ends.
void LanchLoadingScreen::ChangeChara(bool isRight, std::function<void()> callback) {
  if (tweening) return;
  // Set before ChangeCharacter, so that the CompleteTween which ends this change is the last to
  // write the flag, even when it runs inside this method.
  tweening = true;
  currentCharaId = CharaService::ValidateIndex(currentCharaId + (isRight ? 1 : -1));
  // The card stays hidden during the slide, and CompleteTween shows it again with the new
  // character's details.
  if (charaInfo) charaInfo->GetNode().SetActive(false);
  if (charaHolder) {
    charaHolder->ChangeCharacter(currentCharaId);
    // No world to slide in (or nothing to slide): the change is over at once.
    if (!charaHolder->Tweening()) CompleteTween();
  } else {
    CompleteTween();
  }
  if (callback) callback();
}

void LanchLoadingScreen::OnDragDetectedListener(int index, std::function<void()> callback) {
  // ChangeChara would drop the callback here, leaving the swipe detector held, so it is released
  // directly.
  if (tweening) {
    if (callback) callback();
    return;
  }
  if (index == -1)
    ChangeChara(false, std::move(callback));
  else if (index == 1)
    ChangeChara(true, std::move(callback));
  else if (callback)
    callback();
}

void LanchLoadingScreen::CompleteTween() {
  if (charaInfo) {
    charaInfo->SetInfo(currentCharaId);
    charaInfo->GetNode().SetActive(true);
  }
  if (homeCharaAction) {
    homeCharaAction->SetCurrentHomeCharacter(currentCharaId,
                                             charaHolder ? charaHolder->Selected() : nullptr);
    homeCharaAction->PlayDefaultCharacterAction();
  }
  // Cleared last, so the card and the action object already belong to the new character when the
  // next change or tap is let in.
  tweening = false;
}

}  // namespace Lark
