// The ending chooser after chapter 7: a Neet page and a Star page, each with the ending's
// synopsis, the brother's points of that kind, the points it needs and its still. Only an
// ending the points allow can be confirmed; the popup cannot be cancelled.
#pragma once

#include <functional>

#include "game/StoryDefs.h"
#include "outgame/popup/PopupBase.h"
#include "platform/ui/Forward.h"

namespace Lark {

class PopupSelectEnding final : public PopupBase {
 public:
  static constexpr const char* kTypeName = "PopupSelectEnding";
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;
  void OnCreate() override;

  void Init(int charaId);
  // Called after a confirmed choice was stored (the select screen reloads on it).
  std::function<void(Ending)> OnChosen;
  Ending ShownPage() const { return page_; }
  void ShowPage(Ending page);

 private:
  void Confirm();

  plat::ui::Text* _title = nullptr;
  plat::ui::Text* _summary = nullptr;
  plat::ui::Text* _point = nullptr;
  plat::ui::Text* _pointLabel = nullptr;
  plat::ui::Text* _caution = nullptr;
  plat::ui::Image* _still = nullptr;
  plat::ui::Button* _leftArrow = nullptr;
  plat::ui::Button* _rightArrow = nullptr;
  plat::ui::Button* _confirmButton = nullptr;
  plat::ui::Node* _neetParts = nullptr;
  plat::ui::Node* _starParts = nullptr;
  int chara_id_ = 0;
  Ending page_ = Ending::Neet;
  float still_y_ = 0;
  bool still_y_taken_ = false;
  bool confirmed_ = false;
};

}  // namespace Lark
