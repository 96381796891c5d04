// One headless frame over a large tree: 2,000 nodes with 200 running tweens, plus routing a
// pointer through it. Rendering is not part of the frame (headless draws only for screenshots).
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/core/Engine.h"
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

}  // namespace

BENCHMARK_MAIN();
