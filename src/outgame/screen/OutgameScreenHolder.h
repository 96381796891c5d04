// The outgame scene's screens: exactly one is shown at a time. GoTo is the only way to switch;
// around every switch it checks the day boundary, hides the full-screen adverts, cross-fades
// (0.3 s out, 0.3 s in) and synchronises server data. The back key goes to the shown screen's
// back action. CurrentScreen outlives the scene: it names the screen the next outgame scene
// opens on.
#pragma once

#include <memory>
#include <vector>

#include "common/KTSingleton.h"
#include "outgame/screen/OutgameScreenDef.h"
#include "platform/ui/Behaviour.h"
#include "platform/ui/Forward.h"

namespace Lark {

class ScreenBase;
class ChangeScenePreprocessor;
class ChangeScenePostprocessor;

class OutgameScreenHolder final : public plat::ui::Behaviour,
                                  public KTSingleton<OutgameScreenHolder> {
 public:
  static constexpr const char* kTypeName = "OutgameScreenHolder";
  static constexpr double kFadeDuration = 0.3;
  const char* TypeName() const override { return kTypeName; }

  // Process-wide; Home until something sets it.
  static OutgameScreenDef& CurrentScreen();
  // The holder of the loaded outgame scene, or null.
  static OutgameScreenHolder* Existing();

  void Bind(plat::ui::Fields& f) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Ignored for the screen already shown and while a switch runs (a second tap in the frames
  // of a switch would start a second one).
  void GoTo(OutgameScreenDef nextScreenDef, bool showImmediate = false);
  // The shown screen's back action; false when it has none (or a switch runs).
  bool OnPressBackKey();

  bool IsSceneChangeInProgress = false;
  ChangeScenePreprocessor* Preprocessor = nullptr;
  ChangeScenePostprocessor* Postprocessor = nullptr;

  ScreenBase* Shown() const { return _preScreen; }
  ScreenBase* Find(OutgameScreenDef screen) const;
  const std::vector<ScreenBase*>& Screens() const { return _screens; }

 private:
  plat::Routine Switch(OutgameScreenDef next, bool showImmediate);
  plat::Routine CrossFade(ScreenBase& next, OutgameScreenDef def, bool showImmediate);

  std::vector<ScreenBase*> _screens;
  ScreenBase* _preScreen = nullptr;
  plat::ui::Node* _homeBG = nullptr;
  bool duplicate_ = false;
};

}  // namespace Lark
