/*
 * Plays named motions on the skeleton's tracks and keeps the character breathing and blinking.
 * Start empties the sweat slot, listens for the sound event and sets the idle loop. A motion
 * request enters through PlayMotion, which resolves the name and goes on to AddAndPlay and Play,
 * or to SetSkin. `_animDict` holds the latest motion of each layer, and Blink reads the eyes'
 * entry to know what to replay. HasAnimation, HasSkin and AssetId use only a graphic that
 * FindGraphic has already found.
 */
#include "outgame/chara/SkeletonAnimController.h"

#include <optional>
#include <vector>

#include "outgame/audio/KTAudioManager.h"
#include "outgame/chara/SkeletonMotion.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/skeleton/SkeletonGraphic.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Node.h"
#include "platform/ui/World.h"

namespace Lark {

namespace {

// A range test on the enum's values, so the layers that have a track must stay between All and
// Sweat.
bool IsTrackLayer(AnimLayer layer) {
  return layer >= AnimLayer::All && layer <= AnimLayer::Sweat;
}

}  // namespace

void SkeletonAnimController::Bind(plat::ui::Fields& f) {
  f.Value("_sweatAttachment", _sweatAttachment);
  f.Value("_idleMotion", _idleMotion);
}

// Only a success is kept; after a miss the next call searches again.
plat::skel::SkeletonGraphic* SkeletonAnimController::FindGraphic() {
  if (graphic_) return graphic_;
  std::vector<plat::skel::SkeletonGraphic*> found;
  GetNode().GetInChildren(found, true);
  graphic_ = found.empty() ? nullptr : found.front();
  return graphic_;
}

void SkeletonAnimController::Awake() {
  FindGraphic();
}

void SkeletonAnimController::Start() {
  if (!FindGraphic() || !graphic_->Animation()) {
    plat::log::Warn("'" + GetNode().Name() + "': an animation controller without a skeleton");
    return;
  }
  auto& skeleton = graphic_->Animation()->GetSkeleton();
  if (skeleton.Data().FindSlot(_sweatAttachment) >= 0) {
    (void)skeleton.SetSlotAttachment(_sweatAttachment, std::nullopt);
  }
  // The sound goes with the first motion that asks for it, once per character object.
  auto* state = &graphic_->Animation()->State();
  // The listener is held by the animation state and not by the controller, so it watches the
  // controller through a weak pointer and does nothing once that is gone.
  std::weak_ptr<bool> alive = alive_;
  state->SetListener([alive, state](const plat::skel::Event& e) {
    if (alive.expired() || !e.data || e.data->name != kSeEvent) return;
    if (auto* audio = KAM::I()) audio->PlaySE(kSeName);
    state->SetListener(nullptr);
  });
  StartIdle();
  RestartBlinking();
}

// For the asset "chara01" and the motion "Breath" this loops "chara01_all_Breath". If that is
// already on the idle track it is left alone, so the breathing does not jump back to its start.
void SkeletonAnimController::StartIdle() {
  const std::string idle = AssetId() + "_all_" + _idleMotion;
  if (!HasAnimation(idle)) return;
  auto& state = graphic_->Animation()->State();
  const auto* now = state.Current(kIdleTrack);
  if (now && now->animation->name == idle) return;
  (void)state.SetAnimation(kIdleTrack, idle, plat::skel::Playback::Loop, 0.0f);
}

// Starts a full new wait, so eyes that have just been set are not replayed at once by a blink that
// was nearly due.
void SkeletonAnimController::RestartBlinking() {
  blinking_ = true;
  blink_elapsed_ = 0;
  blink_wait_ = _eyeBlinkTimer.GetNextWaitTime();
}

void SkeletonAnimController::Update() {
  if (!blinking_ || !graphic_ || !graphic_->Animation()) return;
  plat::Engine* engine = GetEngine();
  if (!engine) return;
  blink_elapsed_ += static_cast<float>(engine->DeltaTime());
  if (blink_elapsed_ <= blink_wait_) return;
  Blink();
  blink_elapsed_ = 0;
  blink_wait_ = _eyeBlinkTimer.GetNextWaitTime();
}

// Sets the eye track directly instead of through Play and leaves `_animDict` unchanged. Until an
// eye motion has been asked for, the asset's "_eye_1" serves as the blink.
void SkeletonAnimController::Blink() {
  std::string eyes;
  if (auto it = _animDict.find(AnimLayer::Eye); it != _animDict.end()) {
    // Eyes set to stay as they are (not EyeLoop) do not blink.
    if (it->second.LoopType != LoopType::EyeLoop) return;
    eyes = it->second.AnimName;
  } else {
    eyes = AssetId() + "_eye_1";
  }
  if (!HasAnimation(eyes)) return;
  (void)graphic_->Animation()->State().SetAnimation(ToInt(AnimLayer::Eye), eyes,
                                                    plat::skel::Playback::Once, 0.0f);
}

plat::ui::TweenHandle FadeSkeleton(plat::skel::SkeletonGraphic& graphic, plat::ui::Node& owner,
                                   float from, float to, double seconds) {
  graphic.alpha = from;
  plat::ui::World* world = owner.GetWorld();
  if (!world) {
    graphic.alpha = to;
    return nullptr;
  }
  // The tween writes through this plain pointer until `owner` goes, so the graphic has to live as
  // long as `owner` does.
  auto* g = &graphic;
  auto t = world->GetTweens().Value(from, to, seconds, [g](float a) { g->alpha = a; });
  t->SetTarget(owner).SetEase(plat::ui::Ease::Linear);
  return t;
}

// The running fade is killed first, or two tweens would write the same alpha.
void SkeletonAnimController::Fade(float from, float to) {
  if (fade_) fade_->Kill();
  fade_.reset();
  if (FindGraphic()) fade_ = FadeSkeleton(*graphic_, GetNode(), from, to, kFadeDuration);
}

void SkeletonAnimController::FadeIn() {
  Fade(0, 1);
}

void SkeletonAnimController::FadeOut() {
  // Starts from the present alpha: a fade-in broken off at 0.4 goes from 0.4 down to 0 without a
  // flash. FadeIn, in contrast, starts from 0 each time.
  Fade(graphic_ ? graphic_->alpha : 1, 0);
}

// Both checks come before the stored motion is touched, so a refused request leaves the layer's
// old motion and its entry in place. FindGraphic has to run first because HasAnimation does not
// search.
plat::Result<void> SkeletonAnimController::AddAndPlay(AnimLayer layer, SkeletonAnimData data) {
  FindGraphic();
  if (!IsTrackLayer(layer)) {
    return plat::Fail("no animation track for layer " + std::to_string(ToInt(layer)));
  }
  if (!HasAnimation(data.AnimName)) {
    return plat::Fail("'" + AssetId() + "' has no animation '" + data.AnimName + "'");
  }
  if (auto it = _animDict.find(layer); it != _animDict.end()) {
    it->second.LoopTimer.Cancel();
    _animDict.erase(it);
  }
  auto& stored = _animDict[layer];
  stored = std::move(data);
  // Play gets the stored entry, since `data` has been moved from by now.
  return Play(layer, stored);
}

plat::Result<void> SkeletonAnimController::Play(AnimLayer layer, SkeletonAnimData& data) {
  data.LoopTimer.Cancel();
  if (!IsTrackLayer(layer) || !FindGraphic() || !graphic_->Animation()) {
    return plat::Fail("'" + GetNode().Name() + "' cannot play '" + data.AnimName + "'");
  }
  // The idle motion keeps going when asked for; other whole-body motions play once and hold.
  bool loop = data.LoopType == LoopType::SkeletonLoop ||
              (layer == AnimLayer::All && data.AnimName == AssetId() + "_all_" + _idleMotion);
  // Left unset for the whole body and the pose, which leaves the blend time to the animation
  // state.
  std::optional<float> mix;
  if (layer == AnimLayer::Eye || layer == AnimLayer::Mouth || layer == AnimLayer::Sweat) mix = 0;
  auto r = graphic_->Animation()->State().SetAnimation(
      ToInt(layer), data.AnimName, loop ? plat::skel::Playback::Loop : plat::skel::Playback::Once,
      mix);
  // The blink wait restarts only if the animation was really set.
  if (r && data.LoopType == LoopType::EyeLoop) RestartBlinking();
  return r;
}

plat::Result<void> SkeletonAnimController::SetSkin(const std::string& skinName) {
  if (!FindGraphic() || !graphic_->Animation()) {
    return plat::Fail("'" + GetNode().Name() + "' has no skeleton for skin '" + skinName + "'");
  }
  return graphic_->Animation()->GetSkeleton().SetSkin(skinName);
}

// The animation name is built from `key`, not from the controller's own asset: layer "Eye", motion
// "2" and key "sho" give "chara02_eye_2". A key that does not fit the controller's skeleton
// therefore fails in AddAndPlay, unless the skeleton has an animation of that name.
plat::Result<void> SkeletonAnimController::PlayMotion(SkeletonAnimController* controller,
                                                      std::string_view layerName,
                                                      std::string_view motion,
                                                      std::string_view key) {
  if (!controller || layerName.empty() || motion.empty()) return {};
  MotionAction a = ResolveMotion(ToAnimLayer(layerName), motion, key);
  switch (a.kind) {
    case MotionAction::Kind::Animation:
      return controller->AddAndPlay(a.layer, std::move(a.data));
    case MotionAction::Kind::Skin:
      return controller->SetSkin(a.skin);
    case MotionAction::Kind::Nothing:
      break;
  }
  return {};
}

SkeletonAnimController* SkeletonAnimController::FindUnder(plat::ui::Node* layer) {
  if (!layer) return nullptr;
  std::vector<SkeletonAnimController*> found;
  layer->GetInChildren(found, true);
  return found.empty() ? nullptr : found.front();
}

bool SkeletonAnimController::HasAnimation(std::string_view name) const {
  return graphic_ && graphic_->Animation() &&
         graphic_->Animation()->GetSkeleton().Data().FindAnimation(name);
}

bool SkeletonAnimController::HasSkin(std::string_view name) const {
  if (!graphic_ || !graphic_->Animation()) return false;
  // An empty name and "default" count as present without a lookup, as long as there is a skeleton.
  return name.empty() || name == "default" ||
         graphic_->Animation()->GetSkeleton().Data().FindSkin(name);
}

// The pointer leads into `_animDict` and holds only until AddAndPlay replaces this layer's motion.
// The idle loop and the stand-alone blink have no entry here.
const SkeletonAnimData* SkeletonAnimController::Playing(AnimLayer layer) const {
  auto it = _animDict.find(layer);
  return it == _animDict.end() ? nullptr : &it->second;
}

const std::string& SkeletonAnimController::AssetId() const {
  // Returned by reference, so the empty name needs a string that outlives the call.
  static const std::string none;
  return graphic_ && graphic_->Animation() ? graphic_->Animation()->GetSkeleton().Data().name
                                           : none;
}

}  // namespace Lark
