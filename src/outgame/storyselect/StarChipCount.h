// The chip display of the story's popups: the chips held and the chips left after paying, the
// second in the short colour when they would not suffice.
#pragma once

#include <string>

#include "platform/ui/Behaviour.h"
#include "platform/ui/Forward.h"

namespace Lark {

class StarChipCount final : public plat::ui::Behaviour {
 public:
  static constexpr const char* kTypeName = "StarChipCount";
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;

  void Apply(int before, int after);

 private:
  plat::ui::Text* _beforeText = nullptr;
  plat::ui::Text* _afterText = nullptr;
  std::string _shortColor = "#E2574C";
  std::string _normalColor = "#4A3B34";
};

}  // namespace Lark
