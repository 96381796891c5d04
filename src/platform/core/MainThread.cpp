/*
 * Keeps a mutex-guarded queue of actions that Drain takes in one swap and runs in order.
 */
#include "platform/core/MainThread.h"

#include <deque>
#include <mutex>

namespace plat::MainThread {
namespace {
std::mutex g_mutex;
std::deque<std::function<void()>> g_queue;
}  // namespace

void Post(std::function<void()> action) {
  std::lock_guard lock(g_mutex);
  g_queue.push_back(std::move(action));
}

size_t Drain() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(g_mutex);
    batch.swap(g_queue);
  }
  // The lock is released by now, so an action may itself call Post.
  for (auto& a : batch) {
    if (a) a();
  }
  return batch.size();
}

void Clear() {
  std::lock_guard lock(g_mutex);
  g_queue.clear();
}

}  // namespace plat::MainThread
