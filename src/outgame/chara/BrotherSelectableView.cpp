/*
 * Loads a brother through the chara service, hangs his node under the given root and hands back
 * the controller found inside it.
 */
#include "outgame/chara/BrotherSelectableView.h"

#include <string>

#include "common/Service.h"
#include "game/CharaService.h"
#include "outgame/chara/SkeletonAnimController.h"
#include "platform/core/Log.h"
#include "platform/ui/Node.h"

namespace Lark {

SkeletonAnimController* AddBrotherCharacter(plat::ui::Node& root, int index) {
  auto* chara = Service::Chara();
  auto node = chara ? chara->LoadChara(index) : nullptr;
  if (!node) {
    plat::log::Warn("brother " + std::to_string(index) + " could not be loaded");
    return nullptr;
  }
  node->Transform().position = {0, 0};
  node->Transform().scale = {1, 1};
  plat::ui::Node& n = root.AddChild(std::move(node));
  auto* c = SkeletonAnimController::FindUnder(&n);
  if (!c) {
    plat::log::Error("brother " + std::to_string(index) + "'s character has no controller");
    // The node already hangs under the root here, so it is destroyed rather than left as a figure
    // nobody controls.
    plat::ui::Node::Destroy(&n);
  }
  return c;
}

}  // namespace Lark
