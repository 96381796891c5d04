#include "delivery/DeliveryHost.h"

namespace Lark {

DeliveryHost& DeliveryHost::I() {
  static DeliveryHost host;
  return host;
}

void DeliveryHost::Reset() {
  I() = DeliveryHost{};
}

}  // namespace Lark
