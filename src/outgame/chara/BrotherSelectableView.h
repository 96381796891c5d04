// A view that shows one brother, chosen by index: the loading screens hold a list of them and
// show a brother on each.
#pragma once

#include <functional>

#include "platform/ui/Behaviour.h"

namespace Lark {

class BrotherSelectableView : public plat::ui::Behaviour {
 public:
  virtual void Init(int /*brotherIndex*/, std::function<void(int)> /*onChanged*/) {}
  virtual void Select(int /*brotherIndex*/) {}
};

// The brother's character object under `root` (local position 0, scale 1) and its controller;
// null, with the reason logged, when he cannot be loaded.
class SkeletonAnimController;
SkeletonAnimController* AddBrotherCharacter(plat::ui::Node& root, int index);

}  // namespace Lark
