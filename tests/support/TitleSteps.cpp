/*
 * Drives the start screens by node name, pumping the game until a node is ready instead of
 * assuming a fixed number of frames. ReachTitle builds on PressWhenReady to get past the terms.
 */
#include "support/TitleSteps.h"

#include "platform/ui/Components.h"
#include "platform/ui/World.h"
#include "support/LoopbackServer.h"

namespace Lark::test {

namespace {

bool Visible(plat::ui::World& world, const char* name) {
  auto* n = world.Find(name);
  return n && n->ActiveInHierarchy();
}

}  // namespace

bool PressWhenReady(plat::ui::World& world, const std::string& name) {
  plat::ui::Button* b = nullptr;
  // As a player would, it waits the moment a popup takes to open.
  PumpUntil(
      [&] {
        // The node is looked up afresh on each poll, since it may appear, or be replaced, while
        // waiting.
        auto* n = world.Find(name);
        b = n && n->ActiveInHierarchy() ? n->Get<plat::ui::Button>() : nullptr;
        return b && b->IsInteractable();
      },
      1.0);
  if (!b || !b->IsInteractable()) return false;
  b->Press();
  return true;
}

bool ReachTitle(plat::ui::World& world, double seconds) {
  PumpUntil([&] { return Visible(world, "tapToStart") || Visible(world, "startButton"); }, seconds);
  if (Visible(world, "startButton")) PressWhenReady(world, "startButton");
  // Each of the two waits gets the full `seconds`. The results of the first wait and of the press
  // are ignored, because this last condition decides: the title must be visible and the terms
  // popup gone.
  return PumpUntil([&] { return Visible(world, "tapToStart") && !world.Find("PopupMTerms"); },
                   seconds);
}

}  // namespace Lark::test
