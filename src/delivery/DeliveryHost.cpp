/*
 * Hands out the one DeliveryHost slot of the singleton registry.
 */
#include "delivery/DeliveryHost.h"

#include "common/SingletonRegistry.h"

namespace Lark {

DeliveryHost& DeliveryHost::I() {
  return SingletonRegistry::Get().Slot<DeliveryHost>();
}

}  // namespace Lark
