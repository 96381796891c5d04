// The loading screen of content downloads, in the launch and story scenes: the progress as a
// bar, a count and a percentage, and an animated brother to look at meanwhile: arrows and a
// swipe change him with a slide, a tap plays his next reaction, his phrase shows in his card.
#pragma once

#include <functional>
#include <memory>

#include "platform/ui/Behaviour.h"
#include "platform/ui/Forward.h"

namespace Lark {

class CharaHolder;
class CharaInfo;
class CharaSelectDragHandler;
class HomeCharaAction;
class ResourceDownloadView;

class LanchLoadingScreen final : public plat::ui::Behaviour {
 public:
  static constexpr const char* kTypeName = "LanchLoadingScreen";
  const char* TypeName() const override { return kTypeName; }
  LanchLoadingScreen();
  ~LanchLoadingScreen() override;
  void Bind(plat::ui::Fields& f) override;

  void Init();
  void Show();
  void Hide();
  void Reset();
  // "current/max", the whole percentage and the bar. Nothing to load (max 0) shows 0 %.
  void UpdateProgress(long long Current, long long Max);

  void ChangeChara(bool isRight, std::function<void()> callback = {});
  // A swipe: -1 the previous brother, +1 the next; `callback` frees the swipe detector.
  void OnDragDetectedListener(int index, std::function<void()> callback);
  void CompleteTween();

  int CurrentCharaId() const { return currentCharaId; }
  bool Tweening() const { return tweening; }

 private:
  plat::ui::Slider* progressBar = nullptr;
  plat::ui::Text* progressCountText = nullptr;
  plat::ui::Text* progressPercentageText = nullptr;
  plat::ui::Button* rightBtn = nullptr;
  plat::ui::Button* leftBtn = nullptr;
  plat::ui::Button* tapBtn = nullptr;
  CharaSelectDragHandler* dragHandler = nullptr;
  CharaInfo* charaInfo = nullptr;
  CharaHolder* charaHolder = nullptr;
  bool tweening = false;
  int currentCharaId = 1;
  std::unique_ptr<HomeCharaAction> homeCharaAction;
  bool bound_ = false;
};

// The screen as the download flow drives it. The flow outlives scenes, so every call first
// checks that the screen is still there; a null screen makes a view that shows nothing.
std::shared_ptr<ResourceDownloadView> MakeDownloadView(LanchLoadingScreen* screen);

}  // namespace Lark
