// The brother's progress through his seven chapters, one mark for each chapter read.
#pragma once

#include <vector>

#include "platform/ui/Behaviour.h"
#include "platform/ui/Forward.h"

namespace Lark {

class CharaStoryStatus final : public plat::ui::Behaviour {
 public:
  static constexpr const char* kTypeName = "CharaStoryStatus";
  static constexpr const char* FileNameTemplate = "img_storyChara{0}_{1}";
  static constexpr int ImageCount = 7;
  const char* TypeName() const override { return kTypeName; }
  void Bind(plat::ui::Fields& f) override;

  void Apply(int charaId, int progress);

 private:
  std::vector<plat::ui::Image*> _images;
};

}  // namespace Lark
