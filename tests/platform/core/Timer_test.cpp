/*
 * Covers three ways of calling back later or to many: timers driven by engine steps, actions
 * posted to the main thread, and values delivered to subscribers. Timers and subscriptions last
 * only as long as their handles, so the tests keep those in locals and drop or reset them to
 * cancel. Posted actions wait in a queue until the next engine step runs them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/MainThread.h"
#include "platform/core/Subject.h"
#include "platform/core/Timer.h"

namespace Lark::test {
namespace {

using namespace plat;

TEST(Timer, FiresOnceAfterItsTime) {
  Engine engine;
  int fired = 0;
  Timer t = Timer::SingleShot(0.5, [&] { ++fired; });
  // With steps of 1/60 s, 29 of them make about 0.483 s and 31 make about 0.517 s, so the test
  // does not depend on how rounding falls at frame 30.
  engine.StepFrames(29);
  EXPECT_EQ(fired, 0);
  EXPECT_TRUE(t.Pending());
  engine.StepFrames(2);
  EXPECT_EQ(fired, 1);
  engine.StepFrames(60);
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(t.Pending());
}

TEST(Timer, DroppingTheHandleCancelsIt) {
  Engine engine;
  int fired = 0;
  {
    Timer t = Timer::SingleShot(0.1, [&] { ++fired; });
  }
  // Adds 10 and not 1, so a total of 11 would show that the dropped timer had fired too.
  Timer kept = Timer::AfterFrames(3, [&] { fired += 10; });
  engine.StepFrames(30);
  EXPECT_EQ(fired, 10);
}

TEST(Timer, ScaledTimersStopUnderTimeScaleZero) {
  Engine engine;
  engine.SetTimeScale(0);
  int scaled = 0, unscaled = 0;
  Timer a = Timer::SingleShot(0.1, [&] { ++scaled; });
  Timer b = Timer::SingleShot(
      0.1, [&] { ++unscaled; }, TimeKind::Unscaled);
  engine.StepFrames(30);
  EXPECT_EQ(scaled, 0);
  EXPECT_EQ(unscaled, 1);
}

TEST(MainThread, PostsFromWorkersRunOnTheMainThreadInOrder) {
  Engine engine;
  const auto main_id = std::this_thread::get_id();
  std::vector<std::pair<int, int>> seen;  // (thread, sequence)
  bool off_main = false;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &seen, &off_main, main_id] {
      for (int i = 0; i < 200; ++i) {
        MainThread::Post([t, i, &seen, &off_main, main_id] {
          if (std::this_thread::get_id() != main_id) off_main = true;
          // No lock is needed around the list as long as the actions run only on the main thread,
          // which the flag checks.
          seen.emplace_back(t, i);
        });
      }
    });
  }
  // Joining first puts all 800 posts in the queue before the single step that must run them.
  for (auto& th : threads) th.join();
  EXPECT_TRUE(seen.empty());  // nothing runs before the frame drains the queue
  engine.Step(1.0 / 60);
  ASSERT_EQ(seen.size(), 800u);
  EXPECT_FALSE(off_main);
  for (int t = 0; t < 4; ++t) {
    int last = -1;
    // Posts from different threads may interleave in any way, so the order is checked for one
    // thread at a time.
    for (auto [th, i] : seen) {
      if (th != t) continue;
      EXPECT_EQ(i, last + 1);
      last = i;
    }
  }
}

TEST(MainThread, APostFromAPostedActionRunsInTheNextFrame) {
  Engine engine;
  std::vector<int> order;
  MainThread::Post([&] {
    order.push_back(1);
    // This goes to the next frame even though the queue is being drained, so an action that keeps
    // posting itself cannot hold a frame up.
    MainThread::Post([&] { order.push_back(3); });
  });
  MainThread::Post([&] { order.push_back(2); });
  engine.Step(1.0 / 60);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  engine.Step(1.0 / 60);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(Subject, SubscribersMayLeaveWhileAValueIsDelivered) {
  Subject<int> s;
  std::vector<int> got;
  // Declared before the first subscription because that one's callback captures it.
  Subscription second;
  Subscription first = s.Subscribe([&](const int& v) {
    got.push_back(v);
    second.Reset();  // the later subscriber must not hear this value
  });
  second = s.Subscribe([&](const int& v) { got.push_back(100 + v); });
  s.OnNext(1);
  s.OnNext(2);
  EXPECT_EQ(got, (std::vector<int>{1, 2}));
  first.Reset();
  s.OnNext(3);
  EXPECT_EQ(got.size(), 2u);
}

}  // namespace
}  // namespace Lark::test
