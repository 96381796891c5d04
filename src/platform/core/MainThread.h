// The main-thread queue: an action posted from any thread runs on the main thread after the
// current operation, in posting order, when the engine drains the queue once a frame.
#pragma once

#include <functional>

namespace plat::MainThread {

void Post(std::function<void()> action);
// Runs what is queued now; actions posted while draining wait for the next drain.
// Returns how many ran.
size_t Drain();
// Drops everything queued (tests, engine start).
void Clear();

}  // namespace plat::MainThread
