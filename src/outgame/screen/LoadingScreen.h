// The screen between the outgame and a story: a bar fills over "wait_time_loading" seconds
// (3 without the parameter) while a brother is shown, then the story scene loads. The outgame
// scene reopens afterwards on the home screen for an ending re-read started there, otherwise on
// the story select screen. The player cannot leave it.
#pragma once

#include <vector>

#include "outgame/screen/ScreenBase.h"
#include "platform/ui/Forward.h"
#include "platform/ui/Tween.h"

namespace Lark {

class BrotherSelectableView;

class LoadingScreen final : public ScreenBase {
 public:
  static constexpr const char* kTypeName = "LoadingScreen";
  static constexpr float kDefaultWaitSeconds = 3;
  const char* TypeName() const override { return kTypeName; }
  LoadingScreen() : ScreenBase(OutgameScreenDef::Loading) {}

  void Bind(plat::ui::Fields& f) override;
  void OnPrepareShow() override;
  void OnPrepareHide() override;
  void OnDestroy() override;

  // The brother drawn for this showing (1..6), 0 before the first.
  int ShownBrother() const { return brother_; }

 private:
  void Completed();

  plat::ui::Slider* progress = nullptr;
  // The brother views (his animated figure, his name and introduction), told which brother to
  // show.
  std::vector<BrotherSelectableView*> views;
  plat::ui::TweenHandle tween_;
  int brother_ = 0;
  bool views_made_ = false;
};

}  // namespace Lark
