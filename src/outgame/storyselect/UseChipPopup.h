// The popups that open a scene for star chips: the normal one when the chips suffice (its yes
// pays), the short one when they do not (a rewarded video for chips when one can be shown).
// Both show the question for the chapter and scene and the chips before and after.
#pragma once

#include <functional>
#include <string>

#include "game/StoryDefs.h"
#include "outgame/popup/PopupBase.h"
#include "platform/ui/Forward.h"

namespace Lark {

class StarChipCount;

class UseChipPopupBase : public PopupBase {
 public:
  static constexpr const char* Title = "ストーリー";
  static constexpr const char* ConfirmTemplate = "{0}話のシーン{1}を読みますか？";
  static constexpr const char* ConfirmEDTemplate = "{0}EDのシーン{1}を読みますか？";
  using Callback = std::function<void()>;
  void Bind(plat::ui::Fields& f) override;

  void Init(const ChipConsumption& consumption);
  // "3話のシーン2を読みますか？", "ニートEDのシーン1を読みますか？".
  static std::string Question(int chapter, int scene);
  const ChipConsumption& Consumption() const { return consumption_; }

 protected:
  // Runs `cb` for the first answer only: a second tap or the back key during the close asks
  // nothing more of the player.
  void AnswerOnce(const Callback& cb);

  plat::ui::Text* _title = nullptr;
  plat::ui::Text* _question = nullptr;
  StarChipCount* _chipCount = nullptr;
  ChipConsumption consumption_;
  bool answered_ = false;
};

class UseChipNormalPopup final : public UseChipPopupBase {
 public:
  static constexpr const char* kTypeName = "UseChipNormalPopup";
  static constexpr const char* UseStarChipTemplate = "スターチップ{0}枚を消費します";
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;
  void OnCreate() override;

  // While the tutorial runs an arrow points at yes and the popup cannot be closed.
  void Init(const ChipConsumption& consumption, Callback onClickYes);
  plat::ui::Button* YesButton() const { return _yesButton; }

 private:
  plat::ui::Text* _useText = nullptr;
  plat::ui::Button* _yesButton = nullptr;
  plat::ui::Node* _tutorialArrow = nullptr;
  Callback on_yes_;
};

class UseChipShortPopup final : public UseChipPopupBase {
 public:
  static constexpr const char* kTypeName = "UseChipShortPopup";
  static constexpr const char* ShortText = "スターチップが足りません";
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;
  void OnCreate() override;

  // The video button shows only when a rewarded video can be shown.
  void Init(const ChipConsumption& consumption, Callback onVideo);
  plat::ui::Button* VideoButton() const { return _videoButton; }

 private:
  plat::ui::Text* _shortText = nullptr;
  plat::ui::Button* _videoButton = nullptr;
  plat::ui::Text* _noVideoText = nullptr;
  Callback on_video_;
};

}  // namespace Lark
