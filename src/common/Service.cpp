/*
 * Keeps the service table in a SingletonRegistry slot, so resetting the registry drops it as well.
 */
#include "common/Service.h"

#include "common/SingletonRegistry.h"

namespace Lark {

ServiceTable& Service::Table() {
  return SingletonRegistry::Get().Slot<ServiceTable>();
}
void Service::Install(const ServiceTable& table) {
  Table() = table;
}
void Service::Clear() {
  Table() = ServiceTable{};
}

}  // namespace Lark
