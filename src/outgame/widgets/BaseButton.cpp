/*
 * Turns clicks on a platform button into a sound, the OnButtonDown hook and the Event callback, in
 * that order. Awake takes parts that were not bound from the node itself, or for the text from its
 * children. CommonButton adds its own sound switch and follows the pointer each frame.
 */
#include "outgame/widgets/BaseButton.h"

#include "outgame/audio/KTAudioManager.h"
#include "outgame/audio/SoundNames.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"
#include "platform/ui/World.h"

namespace Lark {

void BaseButton::Bind(plat::ui::Fields& f) {
  BaseAnimator::Bind(f);
  f.Ref("Button", Button);
  f.Ref("Text", Text);
  f.Ref("Image", Image);
  f.Value("_IsPlaySe", is_play_se_);
  f.Value("IsOnce", IsOnce);
}

void BaseButton::Awake() {
  BaseAnimator::Awake();
  if (!Button) Button = GetNode().Get<plat::ui::Button>();
  if (!Image) Image = GetNode().Get<plat::ui::Image>();
  if (!Text) {
    std::vector<plat::ui::Text*> texts;
    GetNode().GetInChildren(texts, true);
    if (!texts.empty()) Text = texts.front();
  }
  if (Button) Button->on_click.AddListener([this] { Clicked(); });
}

void BaseButton::Clicked() {
  // IsDown is set by every click but blocks only with IsOnce; a blocked click makes no sound
  // either.
  if (IsOnce && IsDown) return;
  IsDown = true;
  if (is_play_se_) {
    if (auto* am = KAM::I()) am->PlaySE(SeName::Button, false);
  }
  OnButtonDown();
  if (Event) Event();
}

void CommonButton::Bind(plat::ui::Fields& f) {
  BaseButton::Bind(f);
  f.Value("IsPlayTapSe", IsPlayTapSe);
}

void CommonButton::Awake() {
  BaseButton::Awake();
  // Replaces the value bound as "_IsPlaySe". It is copied once, so changing IsPlayTapSe after
  // Awake has no effect.
  is_play_se_ = IsPlayTapSe;
}

void CommonButton::Update() {
  plat::ui::World* world = GetNode().GetWorld();
  if (!world) return;
  const bool held = world->PointerHeld();
  // Acts only when the held state changes; otherwise the animation would restart every frame.
  if (held == was_held_) return;
  was_held_ = held;
  untapped_ = !held;
  // Views that draw a pressed look carry the states "Tapped" and "Untapped".
  const char* state = held ? "Tapped" : "Untapped";
  // Plays on the animator directly, so PlayingName keeps its value.
  if (Animator && Animator->HasState(state)) Animator->Play(state);
}

void CommonButton::SetEnabled(bool Enabled) {
  if (Button) Button->SetEnabled(Enabled);
}

void CommonButton::ChangeButtonText(const std::string& ButtonText) {
  if (Text) Text->text = ButtonText;
}

}  // namespace Lark
