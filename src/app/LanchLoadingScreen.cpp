#include "app/LanchLoadingScreen.h"

#include <cmath>
#include <string>

#include "app/BrotherCard.h"
#include "game/CharaService.h"
#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Node.h"
#include "platform/ui/Tween.h"
#include "platform/ui/World.h"

namespace Lark {

namespace {
constexpr double kSlide = 0.5;
constexpr float kOut = 700;
}  // namespace

void LanchLoadingScreen::Bind(plat::ui::Fields& f) {
  f.Ref("progressBar", progressBar);
  f.Ref("progressCountText", progressCountText);
  f.Ref("progressPercentageText", progressPercentageText);
  f.Ref("rightBtn", rightBtn);
  f.Ref("leftBtn", leftBtn);
  f.Ref("tapBtn", tapBtn);
  f.Ref("charaHolder", charaHolder);
  f.Ref("charaInfo", charaInfo);
}

void LanchLoadingScreen::Init() {
  Reset();
  currentCharaId = 1;
  tweening = false;
  ShowBrother(currentCharaId);
  if (bound_) return;
  bound_ = true;
  if (rightBtn) rightBtn->on_click.AddListener([this] { ChangeChara(true); });
  if (leftBtn) leftBtn->on_click.AddListener([this] { ChangeChara(false); });
  // The brother's reactions join the tap once the animated brothers are in this view.
  if (tapBtn) tapBtn->on_click.AddListener([] {});
}

void LanchLoadingScreen::Reset() {
  GetNode().SetActive(false);
  if (progressCountText) progressCountText->text.clear();
  if (progressPercentageText) progressPercentageText->text.clear();
  if (progressBar) progressBar->SetValue(0, false);
}

void LanchLoadingScreen::Show() {
  GetNode().SetActive(true);
}

void LanchLoadingScreen::Hide() {
  GetNode().SetActive(false);
}

void LanchLoadingScreen::UpdateProgress(long long Current, long long Max) {
  if (progressCountText)
    progressCountText->text = std::to_string(Current) + "/" + std::to_string(Max);
  const float rate = Max > 0 ? static_cast<float>(Current) / static_cast<float>(Max) : 0.f;
  if (progressPercentageText)
    progressPercentageText->text = std::to_string(std::lround(rate * 100)) + "%";
  if (progressBar) progressBar->SetValue(rate, false);
}

void LanchLoadingScreen::ChangeChara(bool isRight, std::function<void()> callback) {
  if (tweening) return;
  tweening = true;
  currentCharaId = CharaService::ValidateIndex(currentCharaId + (isRight ? 1 : -1));
  if (charaInfo) charaInfo->SetActive(false);
  auto* w = GetNode().GetWorld();
  if (charaHolder && w) {
    // Out to one side, in from the other.
    plat::ui::Node* holder = charaHolder;
    const float side = isRight ? -kOut : kOut;
    auto seq = w->GetTweens().Sequence();
    seq->SetTarget(*holder);
    seq->Append(w->GetTweens().Move(*holder, {side, 0}, kSlide / 2));
    seq->AppendCallback([this, holder, side] {
      ShowBrother(currentCharaId);
      holder->Transform().position = {-side, 0};
    });
    seq->Append(w->GetTweens().Move(*holder, {0, 0}, kSlide / 2));
    seq->AppendCallback([this] { CompleteTween(); });
  } else {
    CompleteTween();
  }
  if (callback) callback();
}

void LanchLoadingScreen::OnDragDetectedListener(int index, std::function<void()> callback) {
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
  ShowBrother(currentCharaId);
  if (charaInfo) charaInfo->SetActive(true);
  tweening = false;
}

void LanchLoadingScreen::ShowBrother(int id) {
  ShowBrotherCard(charaHolder, charaInfo, id);
}

}  // namespace Lark
