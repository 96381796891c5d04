// The tutorial's message box on the home screen: each tap shows the next row, with the box
// moved, an arrow at the object the row points to and that object brought in front of the
// message; after the last row it hides and goes. The rules of each row are TutorialMessage's.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "data/MasterEntities.h"
#include "game/TutorialMessage.h"
#include "platform/ui/Behaviour.h"
#include "platform/ui/Forward.h"
#include "platform/ui/Geometry.h"

namespace Lark {

class TutorialMessageView final : public plat::ui::Behaviour {
 public:
  // Views name it by the name of the rules it shows.
  static constexpr const char* kTypeName = "TutorialMessage";
  static constexpr const char* kResourceName = "TutorialTxt";
  // The home objects a row can point at, by their names in the home screen's layout.
  static constexpr const char* kStoryButton = "BtnStory";
  static constexpr const char* kFooter = "footer";
  static constexpr const char* kCharaStatus = "CharaStatus";
  static constexpr const char* kCharaChange = "CharaChange";
  const char* TypeName() const override { return kTypeName; }

  void Bind(plat::ui::Fields& f) override;
  void Awake() override;

  void Init(std::vector<TutorialEntity> rows, std::function<void()> HideCB);
  void Show();
  const TutorialMessage* Rules() const { return rules_.get(); }

 private:
  void Apply();
  void Tapped();
  void Hide();
  plat::ui::Node* Home(const char* name) const;

  plat::ui::Button* _touchArea = nullptr;
  plat::ui::Node* _box = nullptr;
  plat::ui::Text* _text = nullptr;
  plat::ui::Node* _arrow = nullptr;
  std::unique_ptr<TutorialMessage> rules_;
  std::function<void()> hide_cb_;
  plat::ui::Vec2 box_origin_;
  plat::ui::Node* home_ = nullptr;
  bool hidden_ = false;
};

}  // namespace Lark
