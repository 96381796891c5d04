// The blurred backdrop behind popups: a capture of the screen beneath, shrunk and blurred,
// faded in over the scene; it takes the pointer while shown so nothing behind it is tapped.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/Behaviour.h"
#include "platform/ui/Forward.h"
#include "platform/ui/Tween.h"

namespace Lark {

class BlurImageFader final : public plat::ui::Behaviour {
 public:
  static constexpr const char* kTypeName = "BlurImageFader";
  // The capture is shrunk by this much before blurring.
  static constexpr int kDownscale = 4;
  const char* TypeName() const override { return kTypeName; }

  void Bind(plat::ui::Fields& f) override;
  void Awake() override;

  // Captures the screen beneath the fader's view and fades the blur in.
  void FadeIn();
  // Fades out; then releases the capture, stops taking the pointer and calls back.
  void FadeOut(std::function<void()> onFadeOutCB);
  // The blur's strength (a box radius in shrunk pixels); reblurs a capture that is shown.
  void SetBlurSize(float value);

  bool HasCapture() const;
  bool BlocksInput() const;
  float Alpha() const;

 private:
  void Reblur();

  plat::ui::Image* bg_ = nullptr;
  plat::ui::CanvasGroup* canvas_group_ = nullptr;
  float focused_size_ = 3;
  float duration_ = 0.5f;
  std::string size_property_name_ = "_Size";
  float blur_size_ = 3;
  std::shared_ptr<plat::ui::ImageData> sharp_;
  plat::ui::TweenHandle tween_;
  std::function<void()> pending_out_;
};

}  // namespace Lark
