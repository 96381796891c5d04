// Which brother the player looks after: one brother at a time with arrows between them. The
// prologue's "SelectChara" opens it in its single-button layout (it cannot be cancelled); the
// story select screen's new lap in its two-button layout.
#pragma once

#include <functional>

#include "outgame/popup/PopupBase.h"

namespace Lark {

class PopupSelectChara final : public PopupBase {
 public:
  static constexpr const char* kTypeName = "PopupSelectChara";
  static constexpr const char* Title = "誰をマネジメントする？";
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;
  void OnCreate() override;

  void Init(bool isSingle);
  // Called with the popup when the choice is confirmed; the brother is stored by then.
  std::function<void(PopupSelectChara&)> OnTapYesCB;
  int ShownIndex() const { return index_; }
  // "Images/Common/resume_03".
  static std::string PicturePath(int charaIndex);

 private:
  void ShowChara(int index);
  void Step(int delta);
  void Confirm();

  plat::ui::Text* _title = nullptr;
  plat::ui::Image* _charaImage = nullptr;
  plat::ui::Text* _charaName = nullptr;
  plat::ui::Text* _description = nullptr;
  plat::ui::Button* _leftArrow = nullptr;
  plat::ui::Button* _rightArrow = nullptr;
  plat::ui::Node* _singleButtonGroup = nullptr;
  plat::ui::Node* _twoButtonGroup = nullptr;
  plat::ui::Button* _singleButton = nullptr;
  plat::ui::Button* _yesButton = nullptr;
  plat::ui::Button* _noButton = nullptr;
  int index_ = 1;
  bool confirmed_ = false;
};

}  // namespace Lark
