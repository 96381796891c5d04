// Loading a whole scenario set: 275 scenes of 200 rows each, as the story ships.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/vn/Scenario.h"

namespace {

// The set holds a parameter sheet that defines the names the rows use, then 275 scenes with the
// same rows and a label of their own. Every If row names label_0, which stands in the first scene.
plat::vn::ScenarioSet MakeSet() {
  plat::vn::ScenarioSet set;
  set.param_sheets.push_back({"Param",
                              "Name\tType\tValue\nplayer_first_name\tString\tハル\n"
                              "player_last_name\tString\t星野\ncount\tInt\t0\n"});
  // Each row has seven tabs, empty cells included, to match the header's eight columns.
  const char* kinds[] = {
      "Bg\tStory/Bg/room\t0.5\t\t\t\t\t",
      "Chara\tren\tStory/Chara/ren\tleft\t0.3\t\t\t",
      "\tレン\t\t\t\t今日はいい天気だね、{player_first_name}。\tSound/Voice/ren_01\t",
      "\t\t\t\t\t窓の外を眺めながら、しばらく黙っていた。\t\tBr",
      "Se\tSound/Se/door\t\t\t\t\t\t",
      "Param\tcount\t1\t+\t\t\t\t",
      "If\tcount\t>=\t3\tlabel_0\t\t\t",
      "Wait\t0.5\t\t\t\t\t\t"};
  for (int scene = 0; scene < 275; ++scene) {
    std::string text = "Command\tArg1\tArg2\tArg3\tArg4\tText\tVoice\tPageCtrl\n";
    text += "*label_" + std::to_string(scene) + "\n";
    // The label, these 198 rows and End make the 200 counted below; the header is extra.
    for (int row = 0; row < 198; ++row) {
      text += kinds[row % 8];
      text += "\n";
    }
    text += "End\n";
    set.scenario_sheets.push_back({"scene_" + std::to_string(scene), std::move(text)});
  }
  return set;
}

void BM_LoadScenarioSet(benchmark::State& state) {
  plat::vn::ScenarioSet set = MakeSet();
  // The set is built before the loop and stays untimed, while freeing each loaded result falls
  // inside the timing.
  for (auto _ : state) {
    auto out = plat::vn::LoadScenario(set, {});
    if (!out.problems.empty()) state.SkipWithError(out.problems[0].ToString().c_str());
    benchmark::DoNotOptimize(out.scenario->commands.size());
  }
  state.SetItemsProcessed(state.iterations() * 275 * 200);
}
BENCHMARK(BM_LoadScenarioSet)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
