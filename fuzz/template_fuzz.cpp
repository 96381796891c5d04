// View templates, as downloaded bundles carry them: JSON to a node tree, with every component,
// behaviour and field the game registers.
#include "FuzzSupport.h"
#include "app/StartupViews.h"
#include "outgame/OutgameViews.h"
#include "platform/skeleton/SkeletonGraphic.h"
#include "platform/ui/Templates.h"
#include "platform/vn/StoryView.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool once = [] {
    Lark::fuzz::Quiet();
    Lark::RegisterOutgameViews();
    Lark::RegisterStartupViews();
    plat::vn::StoryView::Register();
    plat::skel::RegisterSkeletonComponents();
    return true;
  }();
  (void)once;
  auto built = plat::ui::Templates::BuildFromJson(Lark::fuzz::Text(data, size), "Prefabs/Fuzz");
  if (!built && built.error().empty()) __builtin_trap();  // a failure must say why
  return 0;
}
