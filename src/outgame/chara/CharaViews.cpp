#include "outgame/chara/CharaViews.h"

#include "outgame/chara/SkeletonAnimController.h"
#include "outgame/chara/SkeletonViews.h"
#include "platform/skeleton/SkeletonGraphic.h"
#include "platform/ui/Templates.h"

namespace Lark {

namespace {
template <typename T>
void Add() {
  plat::ui::Templates::RegisterBehaviour<T>(T::kTypeName);
}
}  // namespace

void RegisterCharaViews() {
  plat::skel::RegisterSkeletonComponents();
  Add<SkeletonAnimController>();
  Add<SkeletonAutoPlay>();
  Add<SkeletonCharaView>();
  Add<SkeletonColorOverwrite>();
}

}  // namespace Lark
