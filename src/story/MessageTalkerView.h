// The speaker's name plate over the message window: the speaker's own plate picture, widened for
// long names of side characters.
#pragma once

#include <string>

#include "platform/ui/Behaviour.h"
#include "platform/ui/Forward.h"

namespace Lark {

class MessageTalkerView final : public plat::ui::Behaviour {
 public:
  static constexpr const char* kTypeName = "MessageTalkerView";
  static constexpr float BaseLength = 306;
  static constexpr float LengthPerChar = 30;
  static constexpr int ExpandStartCount = 8;
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;
  void Awake() override;

  void Apply(const std::string& name);
  // "Images/Story/label_CharaName" + the speaker's ID.
  static std::string PlatePath(const std::string& name);
  // The plate's width for a speaker: its natural width, or wider for a long side character.
  static float PlateWidth(const std::string& name, float natural_width);

 private:
  plat::ui::Image* _namePlate = nullptr;
  float natural_width_ = BaseLength;
};

}  // namespace Lark
