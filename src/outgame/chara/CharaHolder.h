// One animated brother for the loading screens: shown by index, and changed with a sideways
// slide (the old one leaves, the new one comes in from the other side).
#pragma once

#include <functional>
#include <map>

#include "outgame/chara/BrotherSelectableView.h"
#include "platform/ui/Event.h"
#include "platform/ui/Forward.h"

namespace Lark {

class SkeletonAnimController;

class CharaHolder final : public BrotherSelectableView {
 public:
  static constexpr const char* kTypeName = "CharaHolder";
  static constexpr double ANIM_SLIDE_DUR = 0.5;
  static constexpr int FIRST_CHARA_ID = 1;
  static constexpr int LAST_CHARA_ID = 6;
  static constexpr float charaOutPosX = 700;
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;

  void Init(int index, std::function<void(int)> onChanged) override;
  void Select(int brotherIndex) override { SelectCharacter(brotherIndex); }
  SkeletonAnimController* SelectCharacter(int index);
  void ChangeCharacter(int index);
  void FadeIn();
  void FadeOut();

  // The shown brother's controller; none before Init.
  SkeletonAnimController* Selected() const;
  int SelectedIndex() const { return _selectedCharaIndex; }
  bool Tweening() const { return _tweening; }
  plat::ui::Event<> OnChangeCharaComplete;

 private:
  SkeletonAnimController* CreateCharacter(int index);
  plat::ui::Node* Root();

  std::map<int, SkeletonAnimController*> CharasDict;
  int _selectedCharaIndex = FIRST_CHARA_ID;
  bool _initialized = false;
  bool _tweening = false;
  std::function<void(int)> _onCharacterChanged;
  plat::ui::Node* _characterRoot = nullptr;
};

}  // namespace Lark
