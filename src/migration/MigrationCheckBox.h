// One row of the final confirmation: a check box and its text; the row grows with the text.
#pragma once

#include <string>

#include "platform/ui/Behaviour.h"

namespace plat::ui {
class Node;
class Text;
class Toggle;
}  // namespace plat::ui

namespace Lark {

class MigrationCheckBox final : public plat::ui::Behaviour {
 public:
  static constexpr const char* kTypeName = "MigrationCheckBox";
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;

  void Init(const std::string& itemString);

  plat::ui::Toggle* CheckBoxToggle = nullptr;
  plat::ui::Text* ItemText = nullptr;
  plat::ui::Node* Transform = nullptr;
  float Height = 0;
};

}  // namespace Lark
