// The help browser: the top screen lists the top categories; the detail screen shows the chosen
// one's sub-categories as headings, each followed by its questions, whose answers open and
// close under them. Links in an answer (https, market and mailto) can be tapped.
#pragma once

#include <string>
#include <vector>

#include "outgame/screen/ScreenBase.h"
#include "outgame/widgets/Accordion.h"
#include "platform/ui/Behaviour.h"
#include "platform/ui/Forward.h"
#include "platform/ui/Geometry.h"

namespace Lark {

class HelpDetailScreen;

class HelpTopCell final : public plat::ui::Behaviour {
 public:
  static constexpr const char* kTypeName = "HelpTopCell";
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;
  void Init(int index, const std::string& title, std::function<void(int)> onClick);

 private:
  plat::ui::Button* _button = nullptr;
  plat::ui::Text* _title = nullptr;
};

class HelpTopScreen final : public ScreenBase {
 public:
  static constexpr const char* kTypeName = "HelpTopScreen";
  static constexpr const char* kCellPath = "Prefabs/UI/Help/HelpTopCell";
  const char* TypeName() const override { return kTypeName; }
  HelpTopScreen() : ScreenBase(OutgameScreenDef::HelpTop) {}
  void Bind(plat::ui::Fields& f) override;
  void Awake() override;

 private:
  plat::ui::Button* _backButton = nullptr;
  plat::ui::Node* _contentRoot = nullptr;
};

class HelpDetailCategory final : public plat::ui::Behaviour {
 public:
  static constexpr const char* kTypeName = "HelpDetailCategory";
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;
  void SetTitle(const std::string& title);

 private:
  plat::ui::Text* _title = nullptr;
};

class HelpDetailAccordionToggle final : public plat::ui::Behaviour {
 public:
  static constexpr const char* kTypeName = "HelpDetailAccordionToggle";
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;
  void Awake() override;
  void SetTitle(const std::string& title);
  // Swaps the open and closed marks.
  void toggleOnOff();
  bool ShowsOpen() const;

 private:
  plat::ui::Node* _onIcon = nullptr;
  plat::ui::Node* _offIcon = nullptr;
  plat::ui::Text* _title = nullptr;
  plat::ui::Button* _btn = nullptr;
};

class HelpDetailAccordionContent final : public plat::ui::Behaviour {
 public:
  static constexpr plat::ui::Color kLinkColor{0.23f, 0.56f, 0.84f, 1};
  static constexpr const char* kTypeName = "HelpDetailAccordionContent";
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;
  // Sets the answer and turns its https, market and mailto addresses into links.
  void SetDescription(const std::string& description);
  // The height the answer's text takes at the width it is shown.
  float GetPrefferredHeight() const;
  plat::ui::Text* Description() const { return _description; }

 private:
  plat::ui::Node* _content = nullptr;
  plat::ui::Text* _description = nullptr;
};

class HelpAccordion final : public Accordion {
 public:
  static constexpr const char* kTypeName = "HelpAccordion";
  const char* TypeName() const override { return kTypeName; }
  void SetHelpDetailView(HelpDetailScreen* screen);
  void ToggleItem(size_t index) override;

 private:
  HelpDetailScreen* _helpDetailScreen = nullptr;
};

class HelpDetailScreen final : public ScreenBase {
 public:
  static constexpr const char* kTypeName = "HelpDetailScreen";
  static constexpr const char* kAccordionPath = "Prefabs/UI/Help/HelpAccordion";
  static constexpr const char* kCategoryPath = "Prefabs/UI/Help/HelpDetailCategoryCell";
  static constexpr const char* kTogglePath = "Prefabs/UI/Help/HelpDetailAccordionToggle";
  static constexpr const char* kContentPath = "Prefabs/UI/Help/HelpDetailAccordionContent";
  static constexpr float _marginSizeY = 120;
  static constexpr float _contentMarginY = 80;
  const char* TypeName() const override { return kTypeName; }
  HelpDetailScreen() : ScreenBase(OutgameScreenDef::HelpDetail) {}

  void Bind(plat::ui::Fields& f) override;
  void Awake() override;
  void OnPrepareShow() override;
  void OnHidden() override;

  void SetItems();
  void InitContentSize();
  void AdaptContentSize(float answerHeight);
  void OnToggleItem(const Accordion::Item& item);
  HelpAccordion* Accordion() const { return _accordion; }
  // The scrolled content's height now, and with every answer closed.
  float ContentHeight() const;
  float BaseHeight() const { return _initSize.y + _marginSizeY; }

 private:
  void ResetAccordion();

  plat::ui::Button* _backButton = nullptr;
  plat::ui::Node* _contentRoot = nullptr;
  plat::ui::Text* _screenTitle = nullptr;
  plat::ui::Node* _content = nullptr;
  HelpAccordion* _accordion = nullptr;
  plat::ui::Vec2 _initSize;
};

}  // namespace Lark
