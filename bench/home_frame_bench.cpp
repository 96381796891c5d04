// One frame of the home screen's brothers, headless: the panorama, the selector with all six
// brothers loaded (one shown) and the shown one playing a reaction (whole body, eyes, mouth,
// pose, sweat, skin), retriggered every two seconds so one is always running. Rendering is not
// part of the frame (headless draws only for screenshots); the second benchmark adds it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/CharaAssets.h"
#include "common/Service.h"
#include "common/SingletonRegistry.h"
#include "delivery/KTResourceCommon.h"
#include "frontend/headless/Headless.h"
#include "outgame/OutgameViews.h"
#include "outgame/chara/HomeCharaSelector.h"
#include "outgame/chara/SkeletonAnimController.h"
#include "platform/core/Engine.h"
#include "platform/skeleton/SkeletonGraphic.h"
#include "platform/ui/Templates.h"
#include "platform/ui/World.h"
#include "support/GameResources.h"

namespace {

using namespace Lark;

HomeCharacterEntity Row(int id, int chara, std::string type, std::string whole, std::string eye,
                        std::string mouth, std::string pose, std::string sweat, std::string skin) {
  HomeCharacterEntity r;
  r.Id = id, r.CharaId = chara;
  r.Type = std::move(type), r.Whole = std::move(whole), r.Eye = std::move(eye);
  r.Mouth = std::move(mouth), r.Pose = std::move(pose), r.Sweat = std::move(sweat);
  r.Skin = std::move(skin);
  return r;
}

struct Home {
  plat::Engine engine;
  plat::ui::World& world = engine.Install(std::make_unique<plat::ui::World>(engine));
  std::unique_ptr<CharaService> chara;
  HomeCharaSelector* selector = nullptr;

  Home() {
    SingletonRegistry::Reset();
    test::UseGameResources();
    KTResourceCommon::SetBuiltinSource(std::make_shared<test::GameResourceSource>());
    RegisterOutgameViews();
    chara = std::make_unique<CharaService>(GameCharaAssets());
    ServiceTable t;
    t.chara = chara.get();
    Service::Install(t);
    std::vector<HomeCharacterEntity> rows;
    for (int b = 1; b <= 6; ++b) {
      rows.push_back(Row(b * 2 - 1, b, "DEFAULT", "Breath", "1", "1", "1", "0", "default"));
      rows.push_back(Row(b * 2, b, "NORMAL", "Happy", "2", "5", "2", "1", "cheek"));
    }
    Add("Prefabs/UI/Chara/HomeBG");
    selector = Add("Prefabs/UI/Chara/HomeCharaSelector").Get<HomeCharaSelector>();
    if (!selector) std::abort();
    selector->SetReactions(rows);
    selector->Init(1, nullptr);
    engine.StepFrames(1);
    // Round the six brothers once, so every one of them is loaded, back to the first.
    for (int i = 0; i < 6; ++i) {
      selector->ShowNext(HomeCharaSelector::NextCharaDir::Right, nullptr);
      engine.StepFrames(40);
    }
    if (selector->SelectedIndex() != 1 || !selector->Selected()) std::abort();
  }
  ~Home() {
    Service::Clear();
    SingletonRegistry::Reset();
    plat::res::SetLoader(nullptr);
  }
  plat::ui::Node& Add(const char* path) {
    auto built = plat::ui::Templates::Build(path);
    if (!built) std::abort();
    return world.AddRoot(std::move(built.value()));
  }
  void React(int frame) {
    if (frame % 120 == 0) selector->Action().PlayNextCharaAction();
  }
};

void BM_HomeFrame(benchmark::State& state) {
  Home home;
  int frame = 0;
  for (auto _ : state) {
    home.React(frame++);
    home.engine.Step(1.0 / 60);
    home.world.Layout();
  }
  // What the frames moved: the shown brother's pose, and only his.
  auto* shown = home.selector->Selected()->Graphic()->Animation();
  state.counters["slots_posed"] = static_cast<double>(shown->CurrentPose().size());
  state.counters["pose_track_s"] = shown->State().Current(ToInt(AnimLayer::Pose))->time;
}
BENCHMARK(BM_HomeFrame)->Unit(benchmark::kMicrosecond);

void BM_HomeFrameDrawn(benchmark::State& state) {
  Home home;
  auto headless = Lark::frontend::Headless::Open(home.engine, home.world);
  if (!headless) {
    state.SkipWithError(headless.error().c_str());
    return;
  }
  int frame = 0;
  for (auto _ : state) {
    home.React(frame++);
    (**headless).Frames(1);
    int w = 0, h = 0;
    benchmark::DoNotOptimize((**headless).Capture(&w, &h).data());
  }
}
BENCHMARK(BM_HomeFrameDrawn)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
