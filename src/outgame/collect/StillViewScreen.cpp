/*
 * Shows one still and lets the player share it. The path comes through a slot shared with the
 * collection: the tapped entry writes it, OnPrepareShow copies it to shown_, and OnDisable empties
 * it. Sharing takes its path from BG->sprite, which OnPrepareShow sets only once the picture has
 * loaded, so a still that cannot be read is not offered to the sheet. OnSave raises sharing_ and
 * SaveCallback lowers it.
 */
#include "outgame/collect/StillViewScreen.h"

#include "app/KTTimeUtil.h"
#include "common/SingletonRegistry.h"
#include "delivery/KTResourceCommon.h"
#include "outgame/ads/OutgameAds.h"
#include "outgame/collect/StillShare.h"
#include "platform/core/Log.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Node.h"
#include "platform/ui/World.h"

namespace Lark {

std::string& StillViewScreen::SelectedTexturePath() {
  struct Slot {
    std::string path;
  };
  return SingletonRegistry::Get().Slot<Slot>().path;
}

void StillViewScreen::Bind(plat::ui::Fields& f) {
  f.Ref("BG", BG);
  f.Ref("BackButton", BackButton);
  f.Ref("DLButton", DLButton);
  f.Ref("FadeAnimator", FadeAnimator);
  f.Ref("AlertAnimator", AlertAnimator);
  // The viewer's own animator fades its controls.
  if (!FadeAnimator) FadeAnimator = GetNode().Get<plat::ui::Animator>();
}

void StillViewScreen::Awake() {
  ScreenBase::Awake();
  // No back key here: the controls may be faded out, and a stray back would leave the still.
  if (BackButton) BackButton->on_click.AddListener([] { GoToScreen(OutgameScreenDef::Collect); });
  if (DLButton) DLButton->on_click.AddListener([this] { OnSave(); });
}

void StillViewScreen::OnDisable() {
  SelectedTexturePath().clear();
}

void StillViewScreen::Update() {
  auto* w = GetNode().GetWorld();
  if (!w || !w->PointerHeld() || !FadeAnimator) return;
  // Asked for on each frame the pointer is held, not just at the first touch.
  FadeAnimator->Play(kFadeState, 0);
}

void StillViewScreen::OnPrepareShow() {
  // Kept as a copy because OnDisable clears the shared slot.
  shown_ = SelectedTexturePath();
  if (!BG) return;
  BG->pixels = nullptr;
  BG->sprite.clear();
  if (shown_.empty()) {
    plat::log::Warn("still viewer opened without a still");
    return;
  }
  if (KTResourceCommon::LoadTexture(shown_, AssetLoadType::DL))
    BG->sprite = shown_;
  else
    plat::log::Warn("still viewer: no still at '" + shown_ + "'");
  if (FadeAnimator && FadeAnimator->HasState(kFadeState)) FadeAnimator->Play(kFadeState, 0);
}

void StillViewScreen::OnShown() {
  // The banner is off while the still fills the screen; OnHidden brings it back, so the two must
  // stay paired.
  OutgameAds::HideBanner();
}

void StillViewScreen::OnHidden() {
  OutgameAds::ShowBanner();
}

void StillViewScreen::OnSave() {
  // One sheet at a time: a second tap while it is open would share twice.
  if (sharing_ || !BG || BG->sprite.empty()) return;
  sharing_ = true;
  // The sheet may outlive this screen, so the callback goes through a node reference and does
  // nothing once the node is gone.
  plat::ui::NodeRef self = GetNode().Ref();
  const bool opened = StillShare::SaveAndShare(BG->sprite, KTTimeUtil::GetDateTime(0),
                                               [this, self](bool completed) {
                                                 if (self) SaveCallback(completed);
                                               });
  // SaveAndShare does not call back when it returns false, so the flag is lowered here, or the
  // save button would stay dead.
  if (!opened) SaveCallback(false);
}

void StillViewScreen::SaveCallback(bool completed) {
  sharing_ = false;
  plat::log::Info(std::string("still share ") + (completed ? "completed" : "not completed"));
  if (AlertAnimator && AlertAnimator->HasState(kAlertState)) AlertAnimator->Play(kAlertState, 0);
}

}  // namespace Lark
