// The brother's name plate: his name and its three decorations, each at its picture's size;
// the fourth brother's name is shaped differently, so his decorations sit elsewhere.
#pragma once

#include <vector>

#include "platform/ui/Behaviour.h"
#include "platform/ui/Forward.h"
#include "platform/ui/Geometry.h"

namespace Lark {

class CharaNameView final : public plat::ui::Behaviour {
 public:
  static constexpr const char* kTypeName = "CharaNameView";
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;

  void Apply(int charaId);

 private:
  plat::ui::Image* _name = nullptr;
  plat::ui::Image* _star1 = nullptr;
  plat::ui::Image* _star2 = nullptr;
  plat::ui::Image* _punk = nullptr;
  plat::ui::Vec2 _yuuStar1Pos, _yuuStar2Pos, _yuuPunkPos;
  plat::ui::Vec2 _zeroPos{0, 0};
};

}  // namespace Lark
