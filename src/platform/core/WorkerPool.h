// Worker threads for long pure work (parsing). A routine awaits the result:
//   auto rows = co_await engine.Workers().Run([=] { return Parse(text); });
// The work must not touch game state; the routine resumes on the main thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>

#include "platform/core/Activity.h"
#include "platform/core/Routine.h"

namespace plat {

template <typename T>
struct AsyncState {
  std::mutex mutex;
  bool ready = false;
  std::optional<T> value;
  std::exception_ptr error;
};

// Awaitable result of work on the pool.
template <typename T>
class Async {
 public:
  explicit Async(std::shared_ptr<AsyncState<T>> s) : s_(std::move(s)) {}
  // A result that is there already, for a caller with no pool to run on.
  static Async Done(T value) {
    auto s = std::make_shared<AsyncState<T>>();
    s->value.emplace(std::move(value));
    s->ready = true;
    return Async(std::move(s));
  }
  bool Ready() const {
    std::lock_guard lock(s_->mutex);
    return s_->ready;
  }
  bool await_ready() const { return Ready(); }
  void await_suspend(Routine::Handle h) {
    auto s = s_;
    Until([s] {
      std::lock_guard lock(s->mutex);
      return s->ready;
    }).await_suspend(h);
  }
  T await_resume() {
    std::lock_guard lock(s_->mutex);
    if (s_->error) std::rethrow_exception(s_->error);
    return std::move(*s_->value);
  }

 private:
  std::shared_ptr<AsyncState<T>> s_;
};

class WorkerPool {
 public:
  explicit WorkerPool(unsigned threads = 2);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  template <typename F>
  auto Run(F fn) -> Async<std::invoke_result_t<F>> {
    using T = std::invoke_result_t<F>;
    static_assert(!std::is_void_v<T>, "return a value (a bool will do) from work on the pool");
    auto s = std::make_shared<AsyncState<T>>();
    activity::Begin();
    Enqueue([s, fn = std::move(fn)]() mutable {
      std::optional<T> v;
      std::exception_ptr err;
      try {
        v.emplace(fn());
      } catch (...) {
        err = std::current_exception();
      }
      std::lock_guard lock(s->mutex);
      s->value = std::move(v);
      s->error = err;
      s->ready = true;
      activity::End();
    });
    return Async<T>(s);
  }

  unsigned ThreadCount() const { return static_cast<unsigned>(threads_.size()); }

 private:
  void Enqueue(std::function<void()> job);
  void Loop();

  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> jobs_;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace plat
