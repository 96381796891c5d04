/*
 * Switches the shared waiting indicator on and off, keeping a flag beside the node's active state.
 * Showing may create the instance, while hiding and asking use Existing().
 */
#include "app/CommonLoading.h"

#include "platform/ui/Node.h"

namespace Lark {

void CommonLoading::Show() {
  shown_ = true;
  GetNode().SetActive(true);
}

void CommonLoading::Hide() {
  GetNode().SetActive(false);
  shown_ = false;
}

bool CommonLoading::AnyShown() {
  auto* c = Existing();
  return c && c->IsShown();
}

void CommonLoading::ShowOne() {
  if (auto* c = Instance()) c->Show();
}

void CommonLoading::HideAny() {
  if (auto* c = Existing()) c->Hide();
}

}  // namespace Lark
