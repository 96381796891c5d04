/*
 * Keeps one process-wide atomic count, so Begin and End may run on different threads.
 */
#include "platform/core/Activity.h"

namespace plat::activity {
namespace {
std::atomic<int> g_pending{0};
}
void Begin() {
  g_pending.fetch_add(1);
}
void End() {
  g_pending.fetch_sub(1);
}
int Pending() {
  return g_pending.load();
}
}  // namespace plat::activity
