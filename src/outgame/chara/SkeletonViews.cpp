/*
 * Starts, fades and tints the animated characters placed in layouts. On Start the autoplay view
 * finds the controller under its node and sends it a motion for each layer that has a name set,
 * then the skin and the sweat. The fade view keeps the graphic it found and the tween running on
 * it, while the colour view looks its graphics up afresh on each frame and clears their colour
 * when disabled.
 */
#include "outgame/chara/SkeletonViews.h"

#include <vector>

#include "outgame/chara/SkeletonAnimController.h"
#include "platform/core/Log.h"
#include "platform/skeleton/SkeletonGraphic.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Templates.h"
#include "platform/ui/World.h"
#include "platform/vn/StoryView.h"

namespace Lark {

void SkeletonAutoPlay::Bind(plat::ui::Fields& f) {
  f.Value("_allAnim", _allAnim);
  f.Value("_eyeAnim", _eyeAnim);
  f.Value("_mouthAnim", _mouthAnim);
  f.Value("_poseAnim", _poseAnim);
  f.Value("_showSweat", _showSweat);
  f.Value("_skinName", _skinName);
  f.Value("isForceAutoPlay", isForceAutoPlay);
  f.Ref("_controller", _controller);
}

void SkeletonAutoPlay::Start() {
  if (!isForceAutoPlay && GetNode().GetInParent<plat::vn::StoryView>()) return;
  if (!_controller) _controller = SkeletonAnimController::FindUnder(&GetNode());
  if (!_controller) return;
  // A character already moved before it started (a home reaction on the brother just made)
  // keeps those motions: starting over would undo them.
  if (!isForceAutoPlay && _controller->Driven()) return;
  auto play = [this](AnimLayer layer, const std::string& name, LoopType loop) {
    if (name.empty()) return;
    SkeletonAnimData d;
    d.AnimName = name;
    d.LoopType = loop;
    // A motion the controller refuses is only logged, so the other layers still start.
    if (auto r = _controller->AddAndPlay(layer, std::move(d)); !r) plat::log::Warn(r.error());
  };
  play(AnimLayer::All, _allAnim, LoopType::CustomLoop);
  play(AnimLayer::Eye, _eyeAnim, LoopType::EyeLoop);
  play(AnimLayer::Mouth, _mouthAnim, LoopType::Single);
  play(AnimLayer::Pose, _poseAnim, LoopType::SkeletonLoop);
  if (!_skinName.empty()) {
    if (auto r = _controller->SetSkin(_skinName); !r) plat::log::Warn(r.error());
  }
  // The character's own sweat: named after its asset ID, which also names a side character's.
  if (!_controller->AssetId().empty()) {
    // For the asset ID "chara01" this plays "chara01_sweat", or "chara01_sweatOff" when _showSweat
    // is false, so the layer is set either way.
    play(AnimLayer::Sweat, _controller->AssetId() + (_showSweat ? "_sweat" : "_sweatOff"),
         LoopType::Single);
  }
}

plat::skel::SkeletonGraphic* SkeletonCharaView::Graphic() {
  if (!graphic_) {
    std::vector<plat::skel::SkeletonGraphic*> found;
    GetNode().GetInChildren(found, true);
    if (!found.empty()) graphic_ = found.front();
  }
  return graphic_;
}

void SkeletonCharaView::Fade(float from, float to) {
  // The running fade is killed first, or two tweens would drive the same graphic towards different
  // targets.
  if (fade_) fade_->Kill();
  fade_.reset();
  if (auto* g = Graphic()) fade_ = FadeSkeleton(*g, GetNode(), from, to, kFadeDuration);
}

void SkeletonCharaView::FadeIn() {
  Fade(0, 1);
}

void SkeletonCharaView::FadeOut() {
  // Starts from the current alpha, so a fade-in cut short at 0.4 goes from 0.4 to 0 without a jump
  // to 1.
  Fade(Graphic() ? Graphic()->alpha : 1, 0);
}

void SkeletonColorOverwrite::Bind(plat::ui::Fields& f) {
  std::string color;
  f.Value("shadowMaterial", color);
  if (!color.empty() && !plat::ui::ParseColor(color, shadowMaterial)) {
    f.Fail("shadowMaterial", "'" + color + "' is not a colour (#RRGGBB or #RRGGBBAA)");
  }
}

void SkeletonColorOverwrite::Apply(std::optional<plat::ui::Color> c) {
  std::vector<plat::skel::SkeletonGraphic*> found;
  GetNode().GetInChildren(found, true);
  for (auto* g : found) g->silhouette = c;
}

void SkeletonColorOverwrite::Update() {
  // Set anew each frame, so a graphic added under the node later gets the colour too.
  Apply(shadowMaterial);
}

void SkeletonColorOverwrite::OnDisable() {
  Apply(std::nullopt);
}

}  // namespace Lark
