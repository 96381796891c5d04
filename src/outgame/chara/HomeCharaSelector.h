// The brother on the home screen: one large animated brother at a time, changed by the arrows
// or a swipe (he slides out, the next slides in and the panorama scrolls by his sixth), and a
// tap on him plays his next reaction with its voice and speech bubble.
//
// Characters are made on first use and kept, only the shown one active. The home screen owns
// the selector; the panorama (HomeBG) sits behind the screens and is found in the world when
// the layout does not name it.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include "outgame/chara/HomeCharaAction.h"
#include "platform/ui/Behaviour.h"
#include "platform/ui/Forward.h"
#include "platform/ui/Geometry.h"

namespace Lark {

class BaseAnimator;
class CharaSelectDragHandler;
class HomeBG;
class SkeletonAnimController;

class HomeCharaSelector final : public plat::ui::Behaviour {
 public:
  static constexpr const char* kTypeName = "HomeCharaSelector";
  static constexpr double Duration = 0.5;
  static constexpr plat::ui::Vec2 NextRightPos{700, 0};
  static constexpr plat::ui::Vec2 NextLeftPos{-700, 0};
  static constexpr plat::ui::Vec2 CenterPos{0, 0};
  static constexpr const char* kPhraseState = "SerifOff";
  enum class NextCharaDir { Right = 0, Left = 1 };

  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;
  void Awake() override;

  void Init(int charaIndex, std::function<void(int)> onChanged);
  void FadeIn();
  void FadeOut();
  void ShowNext(NextCharaDir dir, std::function<void()> callback);
  void UpdateArrowAlpha(bool isActive);
  void PlayDefaultCharaAction();
  void CallOnDragDetected(int direction, std::function<void()> release);

  int SelectedIndex() const { return _selectedCharaIndex; }
  bool Tweening() const { return _tweening; }
  SkeletonAnimController* Selected() const;
  HomeCharaAction& Action();
  // Reactions from these rows instead of the game's master data (a demo, a benchmark).
  void SetReactions(const std::vector<HomeCharacterEntity>& rows);
  HomeBG* Background();

 private:
  void Wire();
  SkeletonAnimController* AddCharacter(int index);
  int GetNextIndex(NextCharaDir dir) const;
  void ShowPhrase(const std::string& phrase);
  void Show(int index);

  std::map<int, SkeletonAnimController*> CharasDict;
  int _selectedCharaIndex = 1;
  plat::ui::Node* _characterRoot = nullptr;
  plat::ui::Button* _nextRight = nullptr;
  plat::ui::Button* _nextLeft = nullptr;
  plat::ui::CanvasGroup* _arrowGroup = nullptr;
  plat::ui::Button* _tapZone = nullptr;
  CharaSelectDragHandler* _dragHandler = nullptr;
  plat::ui::Node* _phraseObj = nullptr;
  plat::ui::Text* _phraseText = nullptr;
  BaseAnimator* _phraseAnimatior = nullptr;
  HomeBG* _homeBG = nullptr;
  bool _initialized = false;
  bool _tweening = false;
  bool wired_ = false;
  std::function<void(int)> _onCharacterChanged;
  std::unique_ptr<HomeCharaAction> _homeCharaAction;
};

}  // namespace Lark
