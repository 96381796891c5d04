/*
 * Registers each view type under its own kTypeName, so that a template naming it can create it.
 */
#include "outgame/chara/CharaViews.h"

#include "outgame/chara/CharaHolder.h"
#include "outgame/chara/CharaInfo.h"
#include "outgame/chara/CharaNameView.h"
#include "outgame/chara/CharaSelectDragHandler.h"
#include "outgame/chara/CharaStoryStatus.h"
#include "outgame/chara/CharmPointUI.h"
#include "outgame/chara/HomeBG.h"
#include "outgame/chara/HomeCharaSelector.h"
#include "outgame/chara/PointSlider.h"
#include "outgame/chara/SkeletonAnimController.h"
#include "outgame/chara/SkeletonViews.h"
#include "platform/skeleton/SkeletonGraphic.h"
#include "platform/ui/Templates.h"

namespace Lark {

namespace {
// T has to be a behaviour with a static kTypeName; a type without one does not compile here.
template <typename T>
void Add() {
  plat::ui::Templates::RegisterBehaviour<T>(T::kTypeName);
}
}  // namespace

// Has to run before a template that names one of these views is built; a new view needs its own
// line here.
void RegisterCharaViews() {
  plat::skel::RegisterSkeletonComponents();
  Add<SkeletonAnimController>();
  Add<SkeletonAutoPlay>();
  Add<SkeletonCharaView>();
  Add<SkeletonColorOverwrite>();
  Add<HomeCharaSelector>();
  Add<HomeBG>();
  Add<CharaSelectDragHandler>();
  Add<CharaHolder>();
  Add<CharaInfo>();
  Add<CharaNameView>();
  Add<CharaStoryStatus>();
  Add<CharmPointUI>();
  Add<PointSlider>();
}

}  // namespace Lark
