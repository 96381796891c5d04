// Work that waits on the disk, kept out of the frame: on the engine's workers, or at once where
// there is no engine (tools, tests without one). Await the result as a named local:
//   auto pending = plat::RunOffFrame(write);
//   auto wrote = co_await pending;
// (GCC 12 destroys a temporary inside co_await twice.)
#pragma once

#include <type_traits>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/WorkerPool.h"

namespace plat {

template <typename F>
Async<std::invoke_result_t<F>> RunOffFrame(F fn) {
  if (auto* engine = Engine::Current()) return engine->Workers().Run(std::move(fn));
  return Async<std::invoke_result_t<F>>::Done(fn());
}

}  // namespace plat
