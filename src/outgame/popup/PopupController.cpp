/*
 * Builds popup views, keeps the open ones in popups_ in order of creation, and takes them down
 * again. CreatePopup adds a view, shows it and blocks its input until the opening animation ends.
 * Hiding comes back through OnPopupHidden, which plays the close animation and leaves the removal
 * to Closed. The fader comes in with the first popup and goes out with the last. Views can vanish
 * during a wait, so the routines hold a NodeRef and check it afterwards.
 */
#include "outgame/popup/PopupController.h"

#include <algorithm>

#include "outgame/widgets/BaseAnimator.h"
#include "outgame/widgets/BlurImageFader.h"
#include "outgame/widgets/RectViewExtension.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"

namespace Lark {

using plat::ui::Node;
using plat::ui::NodeRef;

namespace {
// The warning in OnPopupHidden spells this name out again, so change both together.
constexpr const char* kCloseState = "PopupClose";
}

void PopupController::Bind(plat::ui::Fields& f) {
  SceneSingleton::Bind(f);
  f.Ref("_fader", fader_);
}

PopupBase* PopupController::CreatePopup(std::string_view path, const char* type,
                                        PopupBase* (*find)(Node&), Callback onShown,
                                        Callback onHidden) {
  auto built = plat::ui::Templates::Build(path);
  if (!built) {
    plat::log::Error(std::string("popup ") + type + ": " + built.error());
    return nullptr;
  }
  PopupBase* popup = find(*built.value());
  if (!popup) {
    plat::log::Error(std::string("popup view '") + std::string(path) + "' has no " + type);
    return nullptr;
  }
  // Dead entries have to go before the test below, or a stale one would make this popup look like
  // a second one and the fader would not come in.
  Prune();
  const bool first = popups_.empty();
  Node& view = GetNode().AddChild(std::move(built.value()));
  TransformExt::SetParentDefault(view, GetNode());
  view.Transform().size = {0, 0};
  view.SetAsLastSibling();
  // Taken before Show, because OnPrepareShow or onShown may destroy the view; the check after Show
  // then finds the reference empty and leaves popup untouched.
  NodeRef ref = view.Ref();
  popup->OnHidden().AddListener(
      [this, onHidden = std::move(onHidden)](PopupBase& p) { OnPopupHidden(p, onHidden); });
  popup->Show(onShown);
  if (!ref) return nullptr;  // its own creation closed it
  if (first && fader_) fader_->FadeIn();
  popups_.push_back({popup, ref});
  HoldInputWhileOpening(*popup);
  return popup;
}

void PopupController::HoldInputWhileOpening(PopupBase& popup) {
  auto* animator = popup.GetNode().Get<plat::ui::Animator>();
  // With no opening animation there is nothing to wait for, and a popup hidden during its own Show
  // has to keep its input blocked.
  if (!animator || animator->CurrentState().empty() || popup.closing_) return;
  // Quick taps would otherwise answer a popup before the player could read it.
  auto* group = popup.GetNode().Get<plat::ui::CanvasGroup>();
  if (!group) group = &popup.GetNode().Add<plat::ui::CanvasGroup>();
  group->interactable = false;
  popup.opening_ = true;
  StartRoutine(OpenInput(popup.GetNode().Ref()));
}

plat::Routine PopupController::OpenInput(NodeRef node) {
  co_await plat::NextFrame();
  plat::Routine wait = WaitForAnimation(node);
  co_await wait;
  Node* n = node.Get();
  if (!n) co_return;
  // The popup is reached through the list rather than a stored pointer, so one that Closed has
  // already removed is left alone.
  for (const Open& o : popups_) {
    if (o.node.Get() != n) continue;
    o.popup->opening_ = false;
    // A popup that began closing meanwhile stays deaf.
    if (auto* group = n->Get<plat::ui::CanvasGroup>(); group && !o.popup->closing_)
      group->interactable = true;
  }
}

void PopupController::OnPopupHidden(PopupBase& popup, const Callback& onHidden) {
  if (popup.IsDisableHide) return;
  auto* animator = popup.GetNode().Get<plat::ui::Animator>();
  if (!animator) return;
  // A second hide while the close animation plays changes nothing.
  if (popup.closing_) return;
  // Set before the animation starts, so that a further hide returns above and CancelClose ignores
  // the back key.
  popup.closing_ = true;
  // Its buttons answer once: a second tap during the animation would run a callback again.
  auto* group = popup.GetNode().Get<plat::ui::CanvasGroup>();
  if (!group) group = &popup.GetNode().Add<plat::ui::CanvasGroup>();
  group->interactable = false;
  NodeRef ref = popup.GetNode().Ref();
  if (!animator->HasState(kCloseState)) {
    plat::log::Warn("popup '" + popup.GetNode().Name() + "' has no \"PopupClose\"; closed at once");
    Closed(ref, onHidden);
    return;
  }
  // The callback runs after this call has returned, so it holds its own copies of the reference
  // and onHidden.
  Play(animator, kCloseState, [this, ref, onHidden] { Closed(ref, onHidden); });
}

void PopupController::Closed(const NodeRef& ref, const Callback& onHidden) {
  // The extra test of o.node matters when the view is gone: two empty references both give null
  // and would otherwise match.
  auto it = std::find_if(popups_.begin(), popups_.end(),
                         [&](const Open& o) { return o.node.Get() == ref.Get() && o.node; });
  if (it != popups_.end()) {
    PopupBase* p = it->popup;
    // The entry is erased before any callback runs, so HasPopup no longer counts this popup; p
    // keeps the pointer that the iterator loses.
    popups_.erase(it);
    p->Dispose();
    p->OnHidden().RemoveAllListeners();
  }
  Prune();
  // While another popup is open the fader stays: closing one of two leaves it in place, closing
  // the second fades it out.
  if (popups_.empty()) {
    if (fader_) {
      fader_->FadeOut(onHidden);
    } else if (onHidden) {
      onHidden();
    }
  }
  if (Node* n = ref.Get()) Node::Destroy(n);
}

void PopupController::Prune() {
  // The empty reference is tested first because Get() would give null for it.
  std::erase_if(popups_, [](const Open& o) { return !o.node || o.node.Get()->PendingDestroy(); });
}

bool PopupController::HasPopup() {
  Prune();
  return !popups_.empty();
}

void PopupController::CloseLastPopup() {
  Prune();
  // Only the newest popup gets the back key, and its cancel type may leave it open.
  if (!popups_.empty()) popups_.back().popup->CancelClose();
}

std::vector<PopupBase*> PopupController::Popups() {
  Prune();
  std::vector<PopupBase*> out;
  // The pointers are copied in order of creation and stay owned by their views, so they must not
  // be kept past a close.
  for (const auto& o : popups_) out.push_back(o.popup);
  return out;
}

void PopupController::Play(plat::ui::Animator* animator, const std::string& StateName,
                           Callback AfterCB) {
  if (!animator) return;
  animator->Play(StateName);
  StartRoutine(PlayOnce(animator->GetNode().Ref(), std::move(AfterCB)));
}

// Both parameters are taken by value so that they live in the coroutine across its waits;
// references could outlast what they refer to.
plat::Routine PopupController::PlayOnce(NodeRef node, Callback after) {
  co_await plat::NextFrame();
  plat::Routine wait = WaitForAnimation(node);
  co_await wait;
  if (after) after();
}

}  // namespace Lark
