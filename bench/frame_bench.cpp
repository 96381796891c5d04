// One headless frame over a large tree: 2,000 nodes with 200 running tweens, plus routing a
// pointer through it. Rendering is not part of the frame (headless draws only for screenshots).
// BM_IdleFrame*: the same tree at rest with 20 looping animators (a blinking label, a bobbing
// marker), the frame as it is, with its list of animators and scroll views, against the frame
// plus the walk of the whole tree it used to make to find them.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/core/Engine.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Components.h"
#include "platform/ui/Tween.h"
#include "platform/ui/World.h"

namespace {

using namespace plat::ui;

struct Scene {
  plat::Engine engine;
  World& world = engine.Install(std::make_unique<World>(engine));
  std::vector<Node*> nodes;

  Scene() {
    Node& root = world.CreateRoot("root");
    nodes.push_back(&root);
    // 40 panels of 49 nodes: a panel, 8 rows, each with a label, an icon, a button and its label
    // and two decorations.
    for (int p = 0; p < 40; ++p) {
      Node& panel = root.CreateChild("panel" + std::to_string(p));
      panel.Transform().size = {700, 1200};
      panel.Add<Image>();
      panel.Add<CanvasGroup>();
      nodes.push_back(&panel);
      for (int r = 0; r < 8; ++r) {
        Node& row = panel.CreateChild("row" + std::to_string(r));
        row.Transform().position = {0, -500.f + r * 130};
        row.Transform().size = {680, 120};
        row.Add<Image>();
        nodes.push_back(&row);
        const char* names[] = {"label", "icon", "button", "decoA", "decoB"};
        for (const char* n : names) {
          Node& c = row.CreateChild(n);
          c.Transform().size = {100, 100};
          c.Transform().position = {-250.f + 100 * static_cast<float>(row.ChildCount()), 0};
          if (std::string(n) == "label")
            c.Add<Text>().text = "ラベル";
          else
            c.Add<Image>();
          if (std::string(n) == "button") {
            c.Add<Button>();
            Node& l = c.CreateChild("text");
            l.Transform().Stretch();
            l.Add<Text>().text = "押す";
            nodes.push_back(&l);
          }
          nodes.push_back(&c);
        }
      }
    }
    while (nodes.size() < 2000) {
      Node& extra = root.CreateChild("extra");
      nodes.push_back(&extra);
    }
  }

  void StartTweens() {
    auto& tweens = world.GetTweens();
    for (int i = 0; i < 200; ++i) {
      Node* n = nodes[static_cast<size_t>(i) * 9 + 1];
      tweens.Move(*n, {n->Transform().position.x + 50, n->Transform().position.y}, 1e6);
    }
  }
};

void BM_HeadlessFrame(benchmark::State& state) {
  Scene s;
  s.StartTweens();
  float y = 0;
  for (auto _ : state) {
    s.engine.Step(1.0 / 60);
    s.world.Layout();
    benchmark::DoNotOptimize(s.world.HitTest({375, y}));
    y = y > 1300 ? 0 : y + 7;
  }
  state.counters["nodes"] = static_cast<double>(s.nodes.size());
  state.counters["tweens"] = static_cast<double>(s.world.GetTweens().Count());
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMicrosecond);

struct IdleScene : Scene {
  IdleScene() {
    for (int i = 0; i < 20; ++i) {
      auto& a = nodes[static_cast<size_t>(i) * 97 + 3]->Add<Animator>();
      AnimState blink;
      blink.duration = 1.6f;
      blink.loop = true;
      blink.tracks.push_back({"", AnimTrack::Property::Alpha, {{0, 1}, {0.8f, 0.5f}, {1.6f, 1}}});
      a.states["Blink"] = blink;
      a.Play("Blink");
    }
  }
};

void BM_IdleFrameWithAnimatorList(benchmark::State& state) {
  IdleScene s;
  for (auto _ : state) s.engine.Step(1.0 / 60);
}
BENCHMARK(BM_IdleFrameWithAnimatorList)->Unit(benchmark::kMicrosecond);

// The frame as it was: the same frame, and the two walks that found its animators and scroll
// views (ticking them is the same work either way, so the list's frame already holds it).
void BM_IdleFrameWithTreeWalk(benchmark::State& state) {
  IdleScene s;
  std::vector<Animator*> animators;
  std::vector<ScrollRect*> scrolls;
  for (auto _ : state) {
    s.engine.Step(1.0 / 60);
    animators.clear();
    scrolls.clear();
    for (const auto& r : s.world.Roots()) r->GetInChildren(animators);
    for (const auto& r : s.world.Roots()) r->GetInChildren(scrolls);
    benchmark::DoNotOptimize(animators.data());
    benchmark::DoNotOptimize(scrolls.data());
  }
  state.counters["animators"] = static_cast<double>(animators.size());
}
BENCHMARK(BM_IdleFrameWithTreeWalk)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
