/*
 * Looks the hook set up anew on each call, caching nothing.
 */
#include "data/DataHost.h"

#include "common/SingletonRegistry.h"

namespace Lark {

DataHost& DataHost::I() {
  return SingletonRegistry::Get().Slot<DataHost>();
}

}  // namespace Lark
