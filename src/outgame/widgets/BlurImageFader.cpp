/*
 * Runs a popup backdrop through a screen capture, a blur and two alpha fades. FadeIn stores the
 * capture in sharp_, Reblur turns a blurred copy of it into the image's pixels, and a tween raises
 * the canvas group's alpha; FadeOut lowers it and then drops both pictures. The fades share
 * tween_, so a new one kills the one running, and pending_out_ holds the callback still owed.
 * Awake must run first, since both fades use the canvas group without a null check.
 */
#include "outgame/widgets/BlurImageFader.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"
#include "platform/ui/ImageBlur.h"
#include "platform/ui/ScreenCapture.h"
#include "platform/ui/World.h"

namespace Lark {

void BlurImageFader::Bind(plat::ui::Fields& f) {
  f.Ref("_bg", bg_);
  f.Ref("_canvasGroup", canvas_group_);
  f.Value("_focusedSize", focused_size_);
  f.Value("_duration", duration_);
  f.Value("_sizePropertyName", size_property_name_);
}

void BlurImageFader::Awake() {
  if (!canvas_group_) canvas_group_ = GetNode().Get<plat::ui::CanvasGroup>();
  if (!canvas_group_) canvas_group_ = &GetNode().Add<plat::ui::CanvasGroup>();
  if (!bg_) bg_ = GetNode().Get<plat::ui::Image>();
  canvas_group_->alpha = 0;
  canvas_group_->blocks_raycasts = false;
  blur_size_ = focused_size_;
}

void BlurImageFader::FadeIn() {
  if (tween_) tween_->Kill();
  tween_.reset();
  // A fade-out cut short here never reaches its completion step, so the callback it still owes is
  // handed to Invoke instead of being lost.
  if (pending_out_) {
    // The last popup did close; its callback still runs, one frame on.
    Invoke(0, std::move(pending_out_), plat::TimeKind::Unscaled);
    pending_out_ = nullptr;
  }
  plat::ui::World* world = GetNode().GetWorld();
  if (world && world->Capturer()) {
    if (auto shot = world->Capturer()->Capture(&GetNode().Root(), kDownscale)) {
      // A capturer that cannot draw small gives the full size.
      const int more =
          shot->width / std::max(1, static_cast<int>(world->ScreenSize().x) / kDownscale);
      // On a screen 1080 wide the aim is 1080 / 4 = 270: a shot 1080 wide gives 4 and is shrunk by
      // that, while one 270 wide gives 1 and is kept as it is.
      sharp_ = more > 1 ? plat::ui::Downscale(*shot, more) : std::move(shot);
    }
  }
  SetBlurSize(focused_size_);
  // Without a capture only the dimming shows.
  if (bg_) bg_->color.a = sharp_ ? 1.f : 0.f;
  canvas_group_->blocks_raycasts = true;
  if (bg_) bg_->raycast_target = true;
  tween_ = world ? world->GetTweens().Fade(*canvas_group_, 1, duration_) : nullptr;
  if (tween_) tween_->SetUnscaled().SetEase(plat::ui::Ease::Linear);
}

void BlurImageFader::FadeOut(std::function<void()> onFadeOutCB) {
  if (tween_) tween_->Kill();
  tween_.reset();
  pending_out_ = std::move(onFadeOutCB);
  auto done = [this] {
    tween_.reset();
    sharp_.reset();
    if (bg_) {
      bg_->pixels = nullptr;
      bg_->color.a = 0;
    }
    canvas_group_->blocks_raycasts = false;
    // The callback is moved out before it runs, so a fade-out it starts can store a new
    // pending_out_ without losing it here.
    auto cb = std::move(pending_out_);
    pending_out_ = nullptr;
    if (cb) cb();
  };
  plat::ui::World* world = GetNode().GetWorld();
  if (!world) return done();
  tween_ = world->GetTweens().Fade(*canvas_group_, 0, duration_);
  tween_->SetUnscaled().SetEase(plat::ui::Ease::Linear).OnComplete(done);
}

void BlurImageFader::SetBlurSize(float value) {
  blur_size_ = value;
  Reblur();
}

void BlurImageFader::Reblur() {
  if (!bg_ || !sharp_) return;
  // Blurring a copy keeps sharp_ unblurred, so setting the size again does not pile blur on blur.
  auto blurred = std::make_shared<plat::ui::ImageData>(*sharp_);
  plat::ui::BoxBlur(*blurred, static_cast<int>(std::lround(blur_size_)), 3);
  blurred->version = (bg_->pixels ? bg_->pixels->version : 0) + 1;
  bg_->pixels = std::move(blurred);
}

bool BlurImageFader::HasCapture() const {
  return bg_ && bg_->pixels != nullptr;
}

bool BlurImageFader::BlocksInput() const {
  return canvas_group_ && canvas_group_->blocks_raycasts;
}

float BlurImageFader::Alpha() const {
  return canvas_group_ ? canvas_group_->alpha : 0;
}

}  // namespace Lark
