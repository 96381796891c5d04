/*
 * Switches the outgame scene between its screens, one switch at a time. GoTo filters requests and
 * raises IsSceneChangeInProgress, then the Switch routine runs the preprocessor, the cross-fade
 * and the postprocessor in that order and lowers the flag. The shown screen is kept in _preScreen,
 * and its value also in a registry slot that outlives the holder, from which Start picks the first
 * screen.
 */
#include "outgame/screen/OutgameScreenHolder.h"

#include <memory>

#include "app/ChangeSceneProcessor.h"
#include "common/SingletonRegistry.h"
#include "outgame/screen/ScreenBase.h"
#include "platform/core/Log.h"
#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Node.h"
#include "platform/ui/Tween.h"
#include "platform/ui/World.h"

namespace Lark {

namespace {
struct CurrentScreenSlot {
  OutgameScreenDef value = OutgameScreenDef::Home;
};
}  // namespace

OutgameScreenDef& OutgameScreenHolder::CurrentScreen() {
  return SingletonRegistry::Get().Slot<CurrentScreenSlot>().value;
}

OutgameScreenHolder* OutgameScreenHolder::Existing() {
  return static_cast<OutgameScreenHolder*>(
      SingletonRegistry::Get().Find(typeid(OutgameScreenHolder)));
}

void OutgameScreenHolder::Bind(plat::ui::Fields& f) {
  f.Refs("_screens", _screens);
  f.Ref("_homeBG", _homeBG);
}

void OutgameScreenHolder::Awake() {
  if (!KTSingleton::Awake()) {
    // A second outgame scene's holder: the first one stays in charge.
    duplicate_ = true;
    plat::ui::Node::Destroy(&GetNode());
    return;
  }
  // Later loops call through these pointers unchecked, so unbound entries must go first.
  std::erase(_screens, nullptr);
  for (ScreenBase* s : _screens) {
    if (!ParseScreenName(s->ScreenName()))
      plat::log::Warn("outgame screen '" + s->GetNode().Name() + "' has the unknown name '" +
                      s->ScreenName() + "'; nothing switches to it");
    // All screens start switched off, so the first one appears only through the cross-fade.
    if (auto* root = s->ScreenRect() ? s->ScreenRect() : &s->GetNode()) root->SetActive(false);
  }
  Preprocessor = &GetNode().Add<ChangeScenePreprocessor>();
  Postprocessor = &GetNode().Add<ChangeScenePostprocessor>();
}

void OutgameScreenHolder::Start() {
  if (duplicate_) return;
  // Nothing is shown yet, so this first switch has no fade-out and is not dropped as a repeat.
  GoTo(CurrentScreen(), false);
}

void OutgameScreenHolder::OnDestroy() {
  // A duplicate must not remove the registry entry, which belongs to the first holder.
  if (!duplicate_) SingletonRegistry::Get().Unregister(typeid(OutgameScreenHolder), this);
}

ScreenBase* OutgameScreenHolder::Find(OutgameScreenDef screen) const {
  const std::string_view name = ScreenName(screen);
  for (ScreenBase* s : _screens) {
    if (s->ScreenName() == name) return s;
  }
  return nullptr;
}

void OutgameScreenHolder::GoTo(OutgameScreenDef next, bool showImmediate) {
  if (_preScreen && _preScreen->ScreenName() == ScreenName(next)) return;
  if (IsSceneChangeInProgress) {
    plat::log::Debug("screen switch to " + std::string(ScreenName(next)) +
                     " ignored: a switch is running");
    return;
  }
  // Asked before the flag is raised, so an interrupted request does not block the next one.
  if (Preprocessor && Preprocessor->InterruptPlay(next)) return;
  // Set before the first frame of the sequence, so a tap in the same frame is refused too.
  IsSceneChangeInProgress = true;
  StartRoutine(Switch(next, showImmediate));
}

plat::Routine OutgameScreenHolder::Switch(OutgameScreenDef next, bool showImmediate) {
  ScreenBase* screen = Find(next);
  if (!screen) {
    plat::log::Warn("no outgame screen named " + std::string(ScreenName(next)) +
                    "; the shown screen stays");
    // Without this reset GoTo would refuse every later switch.
    IsSceneChangeInProgress = false;
    co_return;
  }
  if (Preprocessor) co_await Preprocessor->Execute(next);
  // The home background goes on before Home fades in, and below it goes off only after another
  // screen has faded in, so it stays behind Home during both fades.
  if (next == OutgameScreenDef::Home && _homeBG) _homeBG->SetActive(true);
  co_await CrossFade(*screen, next, showImmediate);
  if (Postprocessor) co_await Postprocessor->Execute();
  if (next != OutgameScreenDef::Home && _homeBG) _homeBG->SetActive(false);
  screen->OnChangeScenePostProcessFinished();
  IsSceneChangeInProgress = false;
  co_await plat::NextFrame();
}

plat::Routine OutgameScreenHolder::CrossFade(ScreenBase& next, OutgameScreenDef def,
                                             bool showImmediate) {
  auto* world = GetNode().GetWorld();
  if (!world) co_return;
  auto& tweens = world->GetTweens();
  // Shared with the last callback of the sequence, which sets it to end the wait below.
  auto done = std::make_shared<bool>(false);
  auto seq = tweens.Sequence();
  seq->SetTarget(GetNode());
  if (ScreenBase* old = _preScreen) {
    old->OnPrepareHide();
    plat::ui::CanvasGroup* g = old->ScreenCanvas();
    if (g) {
      g->interactable = false;
      seq->Append(tweens.Fade(*g, 0, kFadeDuration));
    }
    // The outgoing node may be destroyed during its fade. The reference then yields null and `old`
    // is not touched.
    plat::ui::NodeRef old_root = (old->ScreenRect() ? old->ScreenRect() : &old->GetNode())->Ref();
    seq->AppendCallback([old, old_root] {
      if (plat::ui::Node* r = old_root.Get()) {
        r->SetActive(false);
        old->OnHidden();
      }
    });
  }
  plat::ui::CanvasGroup* g = next.ScreenCanvas();
  plat::ui::Node* root = next.ScreenRect() ? next.ScreenRect() : &next.GetNode();
  // Runs after the old screen's fade-out. The screen prepares its content while still inactive,
  // and alpha starts at 0 so it does not flash before fading in.
  seq->AppendCallback([&next, root, g] {
    next.OnPrepareShow();
    root->SetActive(true);
    if (g) {
      g->alpha = 0;
      g->interactable = false;
    }
  });
  // showImmediate shortens only the fade-in: a switch between two screens takes 0.3 s instead of
  // 0.6 s.
  if (g) seq->Append(tweens.Fade(*g, 1, showImmediate ? 0 : kFadeDuration));
  // Until this point _preScreen is still the old screen, so Shown() changes only once the new one
  // is fully visible.
  seq->AppendCallback([this, &next, def, g, done] {
    _preScreen = &next;
    CurrentScreen() = def;
    if (g) g->interactable = true;
    next.OnShown();
    *done = true;
  });
  // Named, not a temporary: GCC 12 mishandles temporaries with destructors across co_await.
  plat::Until faded([done] { return *done; });
  co_await faded;
}

bool OutgameScreenHolder::OnPressBackKey() {
  if (IsSceneChangeInProgress || !_preScreen || !_preScreen->OnPressBackKey) return false;
  // Called through a copy, so the action may replace or clear OnPressBackKey while it runs.
  auto action = _preScreen->OnPressBackKey;
  action();
  return true;
}

}  // namespace Lark
