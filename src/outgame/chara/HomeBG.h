// The home screen's background: one wide panorama for the time of day (morning and day,
// evening, night), repeating sideways, of which each brother has his own sixth. The selector
// scrolls it by the texture offset as the brothers slide.
#pragma once

#include <string>

#include "platform/ui/Behaviour.h"
#include "platform/ui/Forward.h"
#include "platform/ui/Geometry.h"

namespace Lark {

class HomeBG final : public plat::ui::Behaviour {
 public:
  static constexpr const char* kTypeName = "HomeBG";
  static constexpr plat::ui::Vec2 BGSize{2048, 894};
  static constexpr const char* kMaterialFolder = "Materials/";
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;

  // Sizes the panorama to the screen's height and takes the picture of the hour.
  void SetBGImage();
  void SetBGMaterialTextrureOffset(float offset);
  void SetBGMaterialTextureOffset(int charaIndex);
  float CurrentOffsetX() const;

  // i/6 + 5/12 for brother i, as it is (past 1 for the last ones) and wrapped into [0, 1).
  static float GetNextBGMaterialTextureOffsetX(int charaIndex);
  static float GetBGMaterialTextureOffsetX(int charaIndex);
  static float GetBGMaterialTextureLoopOffsetX(float offsetX);
  // "BG_Home_01" from 4:00 to 15:59, "BG_Home_02" to 19:59, "BG_Home_03" through the night.
  static std::string MaterialName(int hour);

 private:
  plat::ui::Image* Render();
  plat::ui::Node* _bgObject = nullptr;
};

}  // namespace Lark
