/*
 * Pins down when behaviours get their callbacks, how long their routines and timers live, and what
 * a scene change removes. A recording behaviour appends the name of each callback to a log, and
 * the tests compare that log after adding, stepping, deactivating, attaching or destroying nodes.
 * Several effects are immediate while others wait for the end of a frame, so the place of each
 * engine step between the checks matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/Behaviour.h"
#include "platform/ui/SceneManager.h"
#include "platform/ui/World.h"

namespace Lark::test {
namespace {

using namespace plat;
using namespace plat::ui;

// Holds the log by reference, so the vector must outlive the node this sits on, including its
// OnDisable and OnDestroy calls.
class Recorder final : public Behaviour {
 public:
  explicit Recorder(std::vector<std::string>& log) : log_(log) {}
  void Awake() override { log_.push_back("Awake"); }
  void OnEnable() override { log_.push_back("OnEnable"); }
  void Start() override { log_.push_back("Start"); }
  void Update() override { log_.push_back("Update"); }
  void OnDisable() override { log_.push_back("OnDisable"); }
  void OnDestroy() override { log_.push_back("OnDestroy"); }
  void OnApplicationPause(bool p) override { log_.push_back(p ? "Pause" : "Resume"); }

 private:
  std::vector<std::string>& log_;
};

struct Fixture : ::testing::Test {
  std::vector<std::string> log;  // outlives the world, whose teardown still reports
  Engine engine;
  World& world = engine.Install(std::make_unique<World>(engine));
};

TEST_F(Fixture, LifecycleRunsInTheEnginesOrder) {
  Node& root = world.CreateRoot("root");
  Node& child = root.CreateChild("child");
  child.Add<Recorder>(log);
  EXPECT_EQ(log, (std::vector<std::string>{"Awake", "OnEnable"}));
  // Start waits for the first frame and is followed by Update in that same frame, so two steps
  // give one Start and two Updates.
  engine.Step(1.0 / 60);
  engine.Step(1.0 / 60);
  EXPECT_EQ(log, (std::vector<std::string>{"Awake", "OnEnable", "Start", "Update", "Update"}));
  log.clear();
  engine.SetApplicationPaused(true);
  engine.SetApplicationPaused(false);
  root.SetActive(false);
  // This step adds nothing to the log, since the child is inactive through its parent. Waking it
  // again gives OnEnable but no second Awake or Start.
  engine.Step(1.0 / 60);
  root.SetActive(true);
  Node::Destroy(&child);
  EXPECT_EQ(log, (std::vector<std::string>{"Pause", "Resume", "OnDisable", "OnEnable"}));
  engine.Step(1.0 / 60);  // destruction waits for the end of the frame
  EXPECT_EQ(log, (std::vector<std::string>{"Pause", "Resume", "OnDisable", "OnEnable", "Update",
                                           "OnDisable", "OnDestroy"}));
  EXPECT_EQ(root.ChildCount(), 0u);
}

TEST_F(Fixture, ATreeBuiltOutsideTheWorldWakesWhenAttached) {
  auto tree = std::make_unique<Node>("tree");
  Node& hidden = tree->CreateChild("hidden");
  hidden.SetActive(false);
  hidden.Add<Recorder>(log);
  tree->Add<Recorder>(log);
  EXPECT_TRUE(log.empty());
  world.CreateRoot("root").AddChild(std::move(tree));
  EXPECT_EQ(log, (std::vector<std::string>{"Awake", "OnEnable"}));  // the inactive one sleeps
  // The first waking of the hidden node adds its own Awake and OnEnable, 2 + 2 = 4.
  hidden.SetActive(true);
  EXPECT_EQ(log.size(), 4u);
}

// Never finishes by itself; it ends only when its owner drops it. The int behind n must stay alive
// until then.
Routine Counter(int* n) {
  for (;;) {
    ++*n;
    co_await NextFrame();
  }
}

TEST_F(Fixture, RoutinesStopWhenTheNodeIsDeactivatedOrDestroyed) {
  Node& root = world.CreateRoot("root");
  auto& b = root.CreateChild("b").Add<Recorder>(log);
  int n = 0;
  b.StartRoutine(Counter(&n));
  engine.StepFrames(2);
  // StartRoutine runs the body up to its first co_await at once, which counts 1; the two frames
  // add 2.
  EXPECT_EQ(n, 3);
  b.GetNode().SetActive(false);
  engine.StepFrames(2);
  EXPECT_EQ(n, 3);
  b.GetNode().SetActive(true);
  int fired = 0;
  b.Invoke(0.1, [&] { ++fired; });
  Node::Destroy(&b.GetNode());
  // 30 frames are about half a second, well past the 0.1 s of the timer.
  engine.StepFrames(30);
  EXPECT_EQ(fired, 0);  // the timer died with its behaviour
}

TEST_F(Fixture, SceneLoadsReplaceAllButSurvivingRoots) {
  world.Scenes().Register("A", [] { return std::make_unique<Node>("A"); });
  world.Scenes().Register("B", [] { return std::make_unique<Node>("B"); });
  Node& keep = world.CreateRoot("keep");
  SceneManager::DontDestroyOnLoad(keep);
  // LoadNow swaps the scene within the call, whereas Load below only asks for a swap that the next
  // step carries out. The kept root has to survive both.
  ASSERT_TRUE(world.Scenes().LoadNow("A"));
  world.Scenes().Load("B");
  EXPECT_NE(world.Find("A"), nullptr);  // still there until the frame ends
  engine.Step(1.0 / 60);
  EXPECT_EQ(world.Find("A"), nullptr);
  EXPECT_NE(world.Find("B"), nullptr);
  EXPECT_NE(world.Find("keep"), nullptr);
  EXPECT_EQ(world.Scenes().Current(), "B");
}

}  // namespace
}  // namespace Lark::test
