/*
 * Keeps at most one character per brother under a common root, loaded when first asked for, and
 * shows the selected one. The map holds plain pointers, since the nodes belong to the tree under
 * the root. Init or SelectCharacter has to come first: until then Selected finds nothing, so a
 * slide would have no one to move out. SelectCharacter swaps at once and reports through the
 * callback; ChangeCharacter slides and reports through the event when the slide is over.
 */
#include "outgame/chara/CharaHolder.h"

#include "game/CharaService.h"
#include "outgame/chara/HomeCharaAction.h"
#include "outgame/chara/SkeletonAnimController.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Node.h"
#include "platform/ui/Tween.h"
#include "platform/ui/World.h"

namespace Lark {

void CharaHolder::Bind(plat::ui::Fields& f) {
  f.Ref("_characterRoot", _characterRoot);
}

plat::ui::Node* CharaHolder::Root() {
  return _characterRoot ? _characterRoot : &GetNode();
}

SkeletonAnimController* CharaHolder::CreateCharacter(int index) {
  // A failed load is not stored, so the next request for that brother tries again.
  if (auto it = CharasDict.find(index); it != CharasDict.end()) return it->second;
  auto* c = AddBrotherCharacter(*Root(), index);
  if (c) CharasDict[index] = c;
  return c;
}

SkeletonAnimController* CharaHolder::Selected() const {
  if (!_initialized) return nullptr;
  auto it = CharasDict.find(_selectedCharaIndex);
  return it == CharasDict.end() ? nullptr : it->second;
}

void CharaHolder::Init(int index, std::function<void(int)> onChanged) {
  _selectedCharaIndex = CharaService::ValidateIndex(index);
  if (_initialized) return;
  _initialized = true;
  CharasDict.clear();
  CreateCharacter(_selectedCharaIndex);
  _onCharacterChanged = std::move(onChanged);
  if (_onCharacterChanged) _onCharacterChanged(_selectedCharaIndex);
}

SkeletonAnimController* CharaHolder::SelectCharacter(int index) {
  if (index == _selectedCharaIndex && Selected()) return Selected();
  // Selected looks up the current index, so the old brother has to be hidden before the index
  // changes.
  if (auto* shown = Selected()) shown->GetNode().SetActive(false);
  _initialized = true;
  _selectedCharaIndex = CharaService::ValidateIndex(index);
  auto* c = CreateCharacter(_selectedCharaIndex);
  if (c) {
    c->GetNode().Transform().position = {0, 0};
    c->GetNode().SetActive(true);
  }
  if (_onCharacterChanged) _onCharacterChanged(_selectedCharaIndex);
  return c;
}

void CharaHolder::ChangeCharacter(int index) {
  plat::ui::World* world = GetNode().GetWorld();
  if (index == _selectedCharaIndex || !world) return;
  // Forward (the old brother leaves to the left) for a higher index and from 6 round to 1.
  const int from = _selectedCharaIndex;
  // From 6 to 1 the first test holds: the old one goes to -700 and the new one starts at 700. From
  // 1 to 6 the second test rules out forward, and the sides are swapped.
  const bool forward = (from == LAST_CHARA_ID && index == FIRST_CHARA_ID) ||
                       (!(from == FIRST_CHARA_ID && index == LAST_CHARA_ID) && index > from);
  const float out = forward ? -charaOutPosX : charaOutPosX;

  SkeletonAnimController* old = Selected();
  _selectedCharaIndex = CharaService::ValidateIndex(index);
  SkeletonAnimController* next = CreateCharacter(_selectedCharaIndex);
  _tweening = true;
  auto& tweens = world->GetTweens();
  auto seq = tweens.Sequence();
  if (old && old != next) {
    auto leave = tweens.Move(old->GetNode(), {out, 0}, ANIM_SLIDE_DUR);
    leave->SetEase(plat::ui::Ease::OutQuad);
    seq->Join(leave);
  }
  if (next) {
    plat::ui::Node& n = next->GetNode();
    n.Transform().position = {-out, 0};
    HomeCharaAction action;
    action.SetCurrentHomeCharacter(_selectedCharaIndex, next);
    n.SetActive(true);
    action.PlayDefaultCharacterAction();
    auto in = tweens.Move(n, {0, 0}, ANIM_SLIDE_DUR);
    in->SetEase(plat::ui::Ease::OutQuad);
    seq->Join(in);
  }
  // A reference instead of a pointer, because the node may be destroyed while the slide runs; it
  // stays empty when no one leaves.
  plat::ui::NodeRef gone = old && old != next ? old->GetNode().Ref() : plat::ui::NodeRef();
  seq->SetTarget(GetNode());
  seq->OnComplete([this, gone] {
    if (plat::ui::Node* n = gone.Get()) n->SetActive(false);
    _tweening = false;
    OnChangeCharaComplete.Invoke();
  });
}

void CharaHolder::FadeIn() {
  if (auto* c = Selected()) c->FadeIn();
}

void CharaHolder::FadeOut() {
  if (auto* c = Selected()) c->FadeOut();
}

}  // namespace Lark
