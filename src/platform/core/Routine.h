// Step routines: C++20 coroutines resumed by the engine once a frame.
//
//   Routine Boot() {
//     co_await NextFrame();          // the next frame
//     co_await Seconds(1.0);         // one second of scaled time
//     co_await Seconds(1.0, TimeKind::Unscaled);
//     co_await Until([&] { return ready; });
//     co_await LoadEverything();     // a child routine, run to its end
//   }
//
// A routine does nothing until it is started in a RoutineRunner, which runs it at once up to its
// first wait. The runner belongs to an object (a behaviour, a manager); when the runner goes, its
// routines are destroyed where they wait, together with their locals and children.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace plat {

enum class TimeKind { Scaled, Unscaled };

namespace detail {

struct Wait {
  enum class Kind { None, Frames, Seconds, Until };
  Kind kind = Kind::None;
  int64_t set_frame = 0;  // the frame in which the wait began; it is not counted down then
  int frames = 0;
  double seconds = 0;
  TimeKind time = TimeKind::Scaled;
  std::function<bool()> pred;
};

int64_t CurrentFrame();

}  // namespace detail

class [[nodiscard]] Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    detail::Wait wait;
    Handle parent;
    Handle child;
    bool done = false;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool Valid() const { return static_cast<bool>(h_); }
  bool Done() const { return !h_ || h_.promise().done; }

  // Awaiting a routine runs it as a child: the parent goes on when the child has ended.
  struct ChildAwaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.promise().done; }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume();
  };
  ChildAwaiter operator co_await() & { return ChildAwaiter{h_}; }
  ChildAwaiter operator co_await() && { return ChildAwaiter{h_}; }

  // For the runner: resumes the innermost waiting routine if its wait is over.
  // Returns true when the whole routine has ended.
  bool Tick(int64_t frame, double dt, double unscaled_dt);
  // Runs the routine up to its first wait.
  void Begin();
  // The error an unfinished child or body threw, if any; cleared on read.
  std::exception_ptr TakeError();

 private:
  explicit Routine(Handle h) : h_(h) {}
  void Reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

// Awaitables.
struct Frames {
  int count;
  explicit Frames(int n) : count(n < 1 ? 1 : n) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

inline Frames NextFrame() {
  return Frames(1);
}

struct Seconds {
  double seconds;
  TimeKind time;
  explicit Seconds(double s, TimeKind kind = TimeKind::Scaled) : seconds(s), time(kind) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

struct Until {
  std::function<bool()> pred;
  explicit Until(std::function<bool()> p) : pred(std::move(p)) {}
  // The predicate is dropped once read, so a compiler that destroys the awaitable twice
  // (GCC 12 with temporaries in co_await) finds nothing left to free.
  bool await_ready() {
    bool ready = pred && pred();
    if (ready) pred = nullptr;
    return ready;
  }
  void await_suspend(Routine::Handle h) noexcept;
  void await_resume() const noexcept {}
};

}  // namespace plat
