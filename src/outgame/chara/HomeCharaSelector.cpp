/*
 * Shows one brother at a time and changes him by sliding the old one out and the next one in. Init
 * picks the first brother and hands him to the reactions; arrows and swipes both end in ShowNext,
 * which starts the slide and takes over the new index only when it completes. Until then
 * `_tweening` turns away taps, swipes and further slides. Characters stay in CharasDict once made,
 * so a brother who comes back is the same object. Reactions report their phrases through
 * PharaseShowRequestEvent, which ends in ShowPhrase.
 */
#include "outgame/chara/HomeCharaSelector.h"

#include <cmath>
#include <vector>

#include "common/Service.h"
#include "game/CharaService.h"
#include "game/TutorialService.h"
#include "outgame/chara/BrotherSelectableView.h"
#include "outgame/chara/CharaSelectDragHandler.h"
#include "outgame/chara/HomeBG.h"
#include "outgame/chara/SkeletonAnimController.h"
#include "outgame/widgets/BaseAnimator.h"
#include "platform/core/Log.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Components.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Tween.h"
#include "platform/ui/World.h"

namespace Lark {

namespace {

bool TutorialFinished() {
  // Without the game's services (a demo) there is no tutorial to wait for.
  auto* t = Service::Tutorial();
  return !t || t->IsFinishTutorial();
}

}  // namespace

void HomeCharaSelector::Bind(plat::ui::Fields& f) {
  f.Ref("_characterRoot", _characterRoot);
  f.Ref("_nextRight", _nextRight);
  f.Ref("_nextLeft", _nextLeft);
  f.Ref("_arrowGroup", _arrowGroup);
  f.Ref("_tapZone", _tapZone);
  f.Ref("_dragHandler", _dragHandler);
  f.Ref("_phraseObj", _phraseObj);
  f.Ref("_phraseText", _phraseText);
  f.Ref("_phraseAnimatior", _phraseAnimatior);
  f.Ref("_homeBG", _homeBG);
}

void HomeCharaSelector::Awake() {
  Wire();
}

HomeCharaAction& HomeCharaSelector::Action() {
  // Made with the selector, from the clear states of that moment.
  if (!_homeCharaAction) {
    _homeCharaAction = std::make_unique<HomeCharaAction>();
    _homeCharaAction->PharaseShowRequestEvent = [this](const std::string& p) { ShowPhrase(p); };
  }
  return *_homeCharaAction;
}

// Replaces the whole action object, so the phrase event has to be connected again. The character
// is handed over here only after Init has chosen one; before that, Init does it. Every brother
// counts as Ending::None with these rows.
void HomeCharaSelector::SetReactions(const std::vector<HomeCharacterEntity>& rows) {
  _homeCharaAction = std::make_unique<HomeCharaAction>(rows, [](int) { return Ending::None; });
  _homeCharaAction->PharaseShowRequestEvent = [this](const std::string& p) { ShowPhrase(p); };
  if (_initialized) _homeCharaAction->SetCurrentHomeCharacter(_selectedCharaIndex, Selected());
}

// A HomeBG found by the search is kept for later calls. A miss is not, so the next call searches
// the roots again.
HomeBG* HomeCharaSelector::Background() {
  if (_homeBG) return _homeBG;
  plat::ui::World* world = GetNode().GetWorld();
  if (!world) return nullptr;
  for (const auto& root : world->Roots()) {
    std::vector<HomeBG*> found;
    root->GetInChildren(found, true);
    if (!found.empty()) return _homeBG = found.front();
  }
  return nullptr;
}

// Both Awake and Init call this, whichever comes first. Without the flag the listeners would be
// added twice, and one tap would move the reactions on by two rows.
void HomeCharaSelector::Wire() {
  if (wired_) return;
  wired_ = true;
  if (_nextRight) _nextRight->on_click.AddListener([this] { ShowNext(NextCharaDir::Right, {}); });
  if (_nextLeft) _nextLeft->on_click.AddListener([this] { ShowNext(NextCharaDir::Left, {}); });
  if (_tapZone) {
    _tapZone->on_click.AddListener([this] {
      if (!_tweening) Action().PlayNextCharaAction();
    });
  }
  if (_dragHandler) {
    _dragHandler->OnDragDetected = [this](int direction, std::function<void()> release) {
      CallOnDragDetected(direction, std::move(release));
    };
  }
  const bool finished = TutorialFinished();
  if (_nextRight) _nextRight->interactable = finished;
  if (_nextLeft) _nextLeft->interactable = finished;
  if (_phraseObj) _phraseObj->SetActive(false);
}

void HomeCharaSelector::ShowPhrase(const std::string& phrase) {
  // The text "null" counts as no phrase, like an empty one. Either leaves the bubble as it is.
  if (phrase.empty() || phrase == "null" || !_phraseObj) return;
  _phraseObj->SetActive(true);
  if (_phraseText) _phraseText->text = phrase;
  // The bubble's animator restarts its state, so each phrase shows for its full time.
  plat::ui::Animator* animator = _phraseAnimatior ? _phraseAnimatior->Animator : nullptr;
  if (!animator) animator = _phraseObj->Get<plat::ui::Animator>();
  if (animator) animator->Play(kPhraseState, 0);
}

// A character that could not be made is not stored, so the next request for this index tries
// again.
SkeletonAnimController* HomeCharaSelector::AddCharacter(int index) {
  if (auto it = CharasDict.find(index); it != CharasDict.end()) return it->second;
  if (!_characterRoot) return nullptr;
  auto* c = AddBrotherCharacter(*_characterRoot, index);
  if (c) CharasDict[index] = c;
  return c;
}

SkeletonAnimController* HomeCharaSelector::Selected() const {
  auto it = CharasDict.find(_selectedCharaIndex);
  return it == CharasDict.end() ? nullptr : it->second;
}

void HomeCharaSelector::Show(int index) {
  for (auto& [i, c] : CharasDict) {
    if (i != index) c->GetNode().SetActive(false);
  }
  if (auto* c = AddCharacter(index)) {
    // A kept character may still stand at x = 700 or -700, where his last slide out left him, so
    // he is put back in the centre.
    c->GetNode().Transform().position = CenterPos;
    c->GetNode().SetActive(true);
  }
}

// The first call shows the brother, stores onChanged and reports to it at once. Later calls keep
// the stored callback and swap the character only when the index differs, without reporting. The
// panorama is set on every call.
void HomeCharaSelector::Init(int charaIndex, std::function<void(int)> onChanged) {
  Wire();
  const int previous = _selectedCharaIndex;
  _selectedCharaIndex = CharaService::ValidateIndex(charaIndex);
  if (!_initialized) {
    _initialized = true;
    CharasDict.clear();
    Show(_selectedCharaIndex);
    Action().SetCurrentHomeCharacter(_selectedCharaIndex, Selected());
    _onCharacterChanged = std::move(onChanged);
    if (_onCharacterChanged) _onCharacterChanged(_selectedCharaIndex);
  } else if (previous != _selectedCharaIndex) {
    // The managed brother changed while the screen was away: he is the one shown now.
    Show(_selectedCharaIndex);
    Action().SetCurrentHomeCharacter(_selectedCharaIndex, Selected());
  }
  if (HomeBG* bg = Background()) {
    bg->SetBGImage();
    bg->SetBGMaterialTextureOffset(_selectedCharaIndex);
  }
}

void HomeCharaSelector::FadeIn() {
  if (auto* c = Selected()) c->FadeIn();
}

void HomeCharaSelector::FadeOut() {
  if (auto* c = Selected()) c->FadeOut();
}

// Only the look changes here; whether the arrows can be clicked is set in Wire.
void HomeCharaSelector::UpdateArrowAlpha(bool isActive) {
  if (_arrowGroup) _arrowGroup->alpha = isActive ? 1.0f : 0.6f;
}

void HomeCharaSelector::PlayDefaultCharaAction() {
  Action().PlayDefaultCharacterAction();
}

int HomeCharaSelector::GetNextIndex(NextCharaDir dir) const {
  // The step can leave the range of brothers, 6 + 1 = 7 or 1 - 1 = 0, and ValidateIndex settles
  // which index that stands for.
  return CharaService::ValidateIndex(_selectedCharaIndex + (dir == NextCharaDir::Right ? 1 : -1));
}

// A call made during a slide returns without running callback, which is why CallOnDragDetected
// checks for the slide itself and releases the drag. If the next brother cannot be made, callback
// runs at once and nothing moves.
void HomeCharaSelector::ShowNext(NextCharaDir dir, std::function<void()> callback) {
  plat::ui::World* world = GetNode().GetWorld();
  if (_tweening || !world) return;
  const int next = GetNextIndex(dir);
  SkeletonAnimController* current = Selected();
  SkeletonAnimController* incoming = AddCharacter(next);
  if (!incoming) {
    if (callback) callback();
    return;
  }
  _tweening = true;
  plat::ui::Node& in = incoming->GetNode();
  const plat::ui::Vec2 start = dir == NextCharaDir::Left ? NextLeftPos : NextRightPos;
  in.Transform().position = start;
  in.SetActive(true);

  // The panorama scrolls the short way round, across the wrap when brother 1 and 6 meet.
  float origin = HomeBG::GetBGMaterialTextureOffsetX(_selectedCharaIndex);
  float target = HomeBG::GetNextBGMaterialTextureOffsetX(next);
  // Going left, the offset has to fall. With offsets of, say, 0 and 0.83, origin becomes 1 and the
  // picture moves back by 0.17 instead of forward by 0.83.
  if (dir == NextCharaDir::Left && target > origin) origin += 1;
  // Going right, a distance above one whole picture is cut by one turn: from 0.2 to 1.3 becomes
  // 0.2 to 0.3.
  if (dir == NextCharaDir::Right && target - origin > 1) target -= 1;
  HomeBG* bg = Background();
  // The panorama is not owned by the selector and may go away during the slide, so the pointer is
  // used only while this reference has not expired.
  plat::ui::NodeRef bg_node = bg ? bg->GetNode().Ref() : plat::ui::NodeRef();

  auto& tweens = world->GetTweens();
  auto seq = tweens.Sequence();
  if (current && current != incoming) {
    seq->Join(tweens.Move(current->GetNode(),
                          dir == NextCharaDir::Left ? NextRightPos : NextLeftPos, Duration));
  }
  auto slide = tweens.Move(in, CenterPos, Duration);
  plat::ui::Node* moving = &in;
  slide->OnUpdate([bg, bg_node, moving, start, origin, target] {
    if (!bg || bg_node.Expired()) return;
    float travelled = std::abs(moving->Transform().position.x - start.x);
    // The scroll follows the incoming brother's position, not the time, so both share one easing:
    // 350 of 700 travelled gives half the way. Mind the two spellings: this setter is given an
    // offset, the one called on completion an index.
    bg->SetBGMaterialTextrureOffset(origin + (target - origin) * (travelled / NextRightPos.x));
  });
  seq->Join(slide);
  // The reactions move to the incoming brother now, so he is already in his default motion while
  // sliding in. `_selectedCharaIndex` still names the old one until the slide completes.
  Action().SetCurrentHomeCharacter(next, incoming);
  Action().PlayDefaultCharacterAction();
  plat::ui::NodeRef old =
      current && current != incoming ? current->GetNode().Ref() : plat::ui::NodeRef();
  // Ties the sequence to the selector's node, because the completion below uses `this`.
  seq->SetTarget(GetNode());
  seq->OnComplete([this, old, next, bg, bg_node, callback = std::move(callback)] {
    if (plat::ui::Node* n = old.Get()) n->SetActive(false);
    if (bg && !bg_node.Expired()) bg->SetBGMaterialTextureOffset(next);
    // The index changes before the callbacks run, so they already read the new brother from
    // SelectedIndex. `_tweening` is cleared last, so a ShowNext called from inside a callback is
    // turned away.
    _selectedCharaIndex = next;
    if (_onCharacterChanged) _onCharacterChanged(next);
    if (callback) callback();
    _tweening = false;
  });
}

// A drag that is refused or has no direction is released at once. Otherwise release travels with
// ShowNext and runs when the slide ends, or at once if there is no character to bring in.
void HomeCharaSelector::CallOnDragDetected(int direction, std::function<void()> release) {
  if (!TutorialFinished() || _tweening) {
    if (release) release();
    return;
  }
  if (direction > 0) {
    ShowNext(NextCharaDir::Right, std::move(release));
  } else if (direction < 0) {
    ShowNext(NextCharaDir::Left, std::move(release));
  } else if (release) {
    release();
  }
}

}  // namespace Lark
