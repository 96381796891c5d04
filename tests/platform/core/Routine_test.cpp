/*
 * Runs coroutines under an engine that the tests step by hand, so waits are measured in frames and
 * not in wall-clock time, apart from the one that needs a worker thread. A test creates the Engine
 * before the RoutineRunner, starts a routine that reports through pointers or references to the
 * test's own locals, steps the engine and then reads those locals. A started routine runs at once
 * up to its first suspension, and the expected counts and logs rely on that.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/RoutineRunner.h"
#include "platform/core/WorkerPool.h"

namespace Lark::test {
namespace {

using namespace plat;

constexpr double kFrame = 1.0 / 60;

struct FrameCase {
  int frames;
};
class FramesTest : public ::testing::TestWithParam<FrameCase> {};

Routine WaitFrames(int n, int* resumed_at, Engine& e) {
  co_await Frames(n);
  *resumed_at = static_cast<int>(e.FrameCount());
}

// For 5 frames the loop makes four steps and expects no resumption, then the fifth step must bring
// the count to started_at + 5. For 1 frame the loop body never runs.
TEST_P(FramesTest, ResumesAfterExactlyNFrames) {
  Engine engine;
  RoutineRunner runner;
  int started_at = static_cast<int>(engine.FrameCount());
  int resumed_at = -1;
  runner.Start(WaitFrames(GetParam().frames, &resumed_at, engine));
  for (int i = 0; i < GetParam().frames - 1; ++i) {
    engine.Step(kFrame);
    EXPECT_EQ(resumed_at, -1) << "resumed early at frame " << engine.FrameCount();
  }
  engine.Step(kFrame);
  EXPECT_EQ(resumed_at, started_at + GetParam().frames);
  // A routine that has finished must already be gone from the runner within the step that ended
  // it.
  EXPECT_EQ(runner.Count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Counts, FramesTest,
                         ::testing::Values(FrameCase{1}, FrameCase{2}, FrameCase{5}));

Routine WaitSeconds(double s, TimeKind kind, bool* done) {
  co_await Seconds(s, kind);
  *done = true;
}

struct ScaleCase {
  double time_scale;
  TimeKind kind;
  int frames_until_done;  // -1: never within 600 frames
};
class SecondsTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(SecondsTest, ScaledTimeFollowsTheTimeScale) {
  const ScaleCase c = GetParam();
  Engine engine;
  engine.SetTimeScale(c.time_scale);
  RoutineRunner runner;
  bool done = false;
  // Waits one second in the given kind of time. At scale 2 a step of 1/60 s counts as 2/60 s of
  // scaled time, so 30 frames are enough, while at scale 0 scaled time stands still and unscaled
  // time still needs 60.
  runner.Start(WaitSeconds(1.0, c.kind, &done));
  int frames = 0;
  // The cap ends the loop for the case that never finishes; 600 frames are 10 s of frame time, ten
  // times the wait.
  while (!done && frames < 600) {
    engine.Step(kFrame);
    ++frames;
  }
  if (c.frames_until_done < 0) {
    EXPECT_FALSE(done);
  } else {
    EXPECT_TRUE(done);
    // One frame of tolerance, because adding 1/60 repeatedly in floating point can land just below
    // or just above the whole second.
    EXPECT_NEAR(frames, c.frames_until_done, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Scales, SecondsTest,
                         ::testing::Values(ScaleCase{1, TimeKind::Scaled, 60},
                                           ScaleCase{2, TimeKind::Scaled, 30},
                                           ScaleCase{0, TimeKind::Scaled, -1},
                                           ScaleCase{0, TimeKind::Unscaled, 60},
                                           ScaleCase{2, TimeKind::Unscaled, 60}));

// Lives inside a coroutine frame, so its destructor shows when that frame is destroyed, even for a
// routine that never returns.
struct Flag {
  bool* destroyed;
  ~Flag() { *destroyed = true; }
};

// Counts before it waits, so the first tick happens inside Start and three frames give 4 ticks.
Routine Forever(bool* destroyed, int* ticks) {
  Flag f{destroyed};
  for (;;) {
    ++*ticks;
    co_await NextFrame();
  }
}

TEST(Routine, IsDestroyedWithItsRunner) {
  Engine engine;
  bool destroyed = false;
  int ticks = 0;
  {
    RoutineRunner runner;
    runner.Start(Forever(&destroyed, &ticks));
    engine.StepFrames(3);
    EXPECT_EQ(ticks, 4);  // once at start, then once a frame
    EXPECT_FALSE(destroyed);
  }
  EXPECT_TRUE(destroyed);
  // Steps again with the runner gone: the count must stay at 4, as nothing may resume the
  // destroyed frame.
  engine.StepFrames(3);
  EXPECT_EQ(ticks, 4);
}

Routine Child(std::vector<std::string>& log) {
  log.push_back("child start");
  co_await Frames(2);
  log.push_back("child end");
}

Routine Parent(std::vector<std::string>& log) {
  log.push_back("parent start");
  // The child starts within this await and not a frame later, so "child start" is in the log as
  // soon as Start returns.
  co_await Child(log);
  log.push_back("parent after child");
  co_await Child(log);
  log.push_back("parent end");
}

TEST(Routine, AwaitsChildRoutinesToTheirEnd) {
  Engine engine;
  RoutineRunner runner;
  std::vector<std::string> log;
  auto id = runner.Start(Parent(log));
  EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start"}));
  // The second frame ends the first child, and the same step carries the parent on into the second
  // one, which leaves "parent after child" and "child start" as the last two entries.
  engine.StepFrames(2);
  EXPECT_EQ(log.back(), "child start");
  EXPECT_EQ(log[log.size() - 2], "parent after child");
  engine.StepFrames(2);
  EXPECT_EQ(log.back(), "parent end");
  EXPECT_FALSE(runner.IsRunning(id));
}

TEST(Routine, StoppingTheParentDestroysTheWaitingChild) {
  Engine engine;
  RoutineRunner runner;
  bool destroyed = false;
  int ticks = 0;
  // The pointers are parameters because those are copied into the coroutine frame, whereas
  // captures would stay in the lambda object.
  auto parent = [](bool* d, int* t) -> Routine { co_await Forever(d, t); };
  auto id = runner.Start(parent(&destroyed, &ticks));
  engine.StepFrames(2);
  // Only the parent's id is known here; the child suspended inside it has to go with it, which its
  // Flag reports.
  runner.Stop(id);
  EXPECT_TRUE(destroyed);
}

Routine Throws() {
  co_await NextFrame();
  throw std::runtime_error("broken step");
}

TEST(Routine, AnExceptionIsLoggedAndEndsOnlyThatRoutine) {
  Engine engine;
  int errors = 0;
  auto old = log::SetSink([&](log::Level l, std::string_view m) {
    if (l == log::Level::Error && m.find("broken step") != std::string_view::npos) ++errors;
  });
  RoutineRunner runner;
  bool destroyed = false;
  int ticks = 0;
  runner.Start(Throws());
  runner.Start(Forever(&destroyed, &ticks));
  engine.StepFrames(3);
  // The sink refers to the local error count, so the old one is put back before the test ends.
  log::SetSink(old);
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(runner.Count(), 1u);
  EXPECT_EQ(ticks, 4);
}

// An owner destroyed by its own routine must not crash the loop.
TEST(Routine, OwnerDestroyedInsideItsRoutine) {
  Engine engine;
  auto owner = std::make_unique<RoutineRunner>();
  bool after = false;
  auto r = [](std::unique_ptr<RoutineRunner>* o, bool* after) -> Routine {
    co_await NextFrame();
    // Destroys the runner while it is in the middle of resuming this very routine.
    o->reset();
    *after = true;  // still runs: the frame is freed once the step returns
  };
  owner->Start(r(&owner, &after));
  engine.StepFrames(2);
  EXPECT_EQ(owner, nullptr);
  EXPECT_TRUE(after);
}

Routine AwaitWorker(Engine& e, int* out) {
  *out = co_await e.Workers().Run([] { return 6 * 7; });
}

TEST(Routine, AwaitsWorkOnThePool) {
  Engine engine;
  RoutineRunner runner;
  // Zero stands for "no result yet" in the loop below, which works because the job's result is 42.
  int out = 0;
  runner.Start(AwaitWorker(engine, &out));
  // The worker needs real time to run; frames alone can outpace it on a busy machine.
  for (int i = 0; i < 5000 && out == 0; ++i) {
    engine.Step(kFrame);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(out, 42);
}

}  // namespace
}  // namespace Lark::test
