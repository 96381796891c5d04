// Lets a view play the sound effects listed in it, by index, from its controls.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/Behaviour.h"

namespace Lark {

class PlaySE final : public plat::ui::Behaviour {
 public:
  static constexpr const char* kTypeName = "PlaySE";
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;

  std::vector<std::string> SeNameList;
  // An index outside the list is logged and plays nothing.
  void PlaySe(int index);
};

}  // namespace Lark
