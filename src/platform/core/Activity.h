// Counts work that waits on the outside world (requests in flight, jobs on workers), so a
// driver that runs frames faster than real time can slow down while something is pending.
#pragma once

#include <atomic>

namespace plat::activity {

void Begin();
void End();
int Pending();

// Marks work pending for its lifetime.
class Scope {
 public:
  Scope() { Begin(); }
  ~Scope() { End(); }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;
};

}  // namespace plat::activity
