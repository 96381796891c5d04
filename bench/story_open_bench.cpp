// Opening a scene: from the tap that starts it (the starter told the scene, the story scene
// loaded) to its first line on the screen, drawn once, headless. The scene has 200 rows and sits
// in the whole shipped scenario set, loaded through the game's resources. Target: 150 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "app/GameSetup.h"
#include "app/KTGameManager.h"
#include "common/Service.h"
#include "common/SingletonRegistry.h"
#include "data/KTDataManager.h"
#include "frontend/headless/Headless.h"
#include "game/GameRules.h"
#include "outgame/OutgameViews.h"
#include "platform/audio/Audio.h"
#include "platform/audio/RecordingDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Node.h"
#include "platform/ui/SceneManager.h"
#include "platform/ui/World.h"
#include "platform/vn/ScenarioEngine.h"
#include "story/StoryStarter.h"
#include "story/StoryViews.h"
#include "support/TempDir.h"
#include "support/TestDevice.h"
#include "tools/pack/DataFile.h"

namespace {

// Brother 1's chapter 1 with a first scene of 200 rows: lines, voices, pictures, sounds and the
// animated brothers with their motions, as a long scene of the stories has them.
std::string LongChapter() {
  // The header names eight tab-separated columns, so each command or text row below carries seven
  // tabs, empty cells included. One tab too few would shift the spoken text out of the sixth
  // column.
  std::string s = "Command\tArg1\tArg2\tArg3\tArg4\tText\tVoice\tPageCtrl\n*1_c1_s1\n";
  const char* rows[] = {"Bg\tlarkStory/Texture/BG/bg_story_02\t0.5\t\t\t\t\t",
                        "Chara\tren\tlarkStory/Texture/Character/1_ren_1\tleft\t0.3\t\t\t",
                        ("\tレン丸\t\t\t\t今日はいい天気だね、{player_first_name}さん。\tlarkStory/"
                         "Sound/Voice/mother_0001\t"),
                        "CharaMotion\tren\tEye\t2\t\t\t\t",
                        "\t\t\t\t\t窓の外を眺めながら、しばらく黙っていた。\t\tBr",
                        "Se\tlarkStory/Sound/SE/phone\t\t\t\t\t\t",
                        "Chara\tsho\tlarkStory/Texture/Character/2_sho_1\tright\t0.3\t\t\t",
                        "\tショウ丸\t\t\t\t兄貴、朝飯できてるぞ。\t\t",
                        "CharaMotion\tsho\tMouth\t5\t\t\t\t",
                        "AddPoint\t1\t1\tNeet\t1\t\t\t"};
  // 198 rows, the scene's label and its End make the 200. The ten patterns repeat 19 times and the
  // last pass stops after the eighth. The first text is the third row, so a background and a
  // character are handled before the measured line.
  for (int row = 0; row < 198; ++row) {
    s += rows[row % 10];
    s += "\n";
  }
  s += "End\n";
  for (int scene = 2; scene <= 5; ++scene) {
    s += "*1_c1_s" + std::to_string(scene) + "\n\t\t\t\t\tつづき。\t\t\nEnd\n";
  }
  return s;
}

// The benchmark library may call the function several times while it settles the iteration count,
// and each call builds one of these anew. The temporary directories are declared before the
// engine, so they are removed after it has gone.
struct Setup {
  Lark::test::TempDir dir;
  Lark::test::TempDir content;
  std::unique_ptr<plat::Engine> engine = std::make_unique<plat::Engine>();
  // Owned by the engine, so valid only as long as the engine is.
  plat::ui::World* world = nullptr;
  std::unique_ptr<Lark::frontend::Headless> headless;
  Lark::GameRules rules;

  Setup() {
    plat::log::SetConsoleLevel(plat::log::Level::Error);
    // Drops singletons left by an earlier run in this process, before anything here creates its
    // own.
    Lark::SingletonRegistry::Reset();
    engine->Install<plat::os::Device>(std::make_unique<Lark::test::TestDevice>(dir.Path()));
    (void)Lark::pack::WriteDataFile(dir / "Data.bytes", Lark::pack::BuildDataFileValues());
    if (!Lark::KD::I().InitPlayerDAO()) std::abort();
    Lark::GameContext ctx;
    // Every parameter resolves to the default its caller passes in.
    ctx.param = [](std::string_view, float d) { return d; };
    rules = Lark::GameRules::Create(ctx);
    Lark::ServiceTable t;
    rules.FillTable(t);
    Lark::Service::Install(t);
    world = &engine->Install(std::make_unique<plat::ui::World>(*engine));
    engine->Install(std::make_unique<plat::audio::Audio>(
        *engine, std::make_unique<plat::audio::RecordingDevice>()));
    Lark::RegisterOutgameViews();
    Lark::RegisterStoryViews();
    std::filesystem::create_directories(content / "Scenario");
    // The stream is a temporary, closed at the end of this statement, so the chapter is complete
    // on disk before the resources are installed.
    std::ofstream(content / "Scenario/1_c1.tsv") << LongChapter();
    Lark::InstallGameResources({content.Path(),
                                std::string(LARK_TEST_SOURCE_DIR) + "/content/resources",
                                std::string(LARK_TEST_BINARY_DIR) + "/generated/resources"});
    Lark::KM::I();
    // A bare node stands for the outgame, giving the loop somewhere to return to at little cost.
    world->Scenes().Register("Outgame", [] { return std::make_unique<plat::ui::Node>("Outgame"); });
    auto h = Lark::frontend::Headless::Open(*engine, *world);
    if (!h) std::abort();
    headless = std::move(h.value());
  }
  // The headless front end goes first, as it was opened on the engine and world; the singletons
  // follow while the engine still lives.
  ~Setup() {
    headless.reset();
    Lark::SingletonRegistry::Reset();
    engine.reset();
  }

  // Null until the Story root and its starter exist. Looked up afresh on each call, since every
  // iteration loads the scene again.
  const plat::vn::ScenarioEngine* Vn() {
    auto* root = world->Find("Story");
    auto* s = root ? root->Get<Lark::StoryStarter>() : nullptr;
    return s ? s->Engine() : nullptr;
  }
};

void BM_TapToFirstLine(benchmark::State& state) {
  Setup s;
  for (auto _ : state) {
    // Static, so the choice is made before the scene that will read it is loaded.
    Lark::StoryStarter::SetChapter(1, 1, 1, true);
    s.world->Scenes().Load("Story");
    bool shown = s.headless->RunUntil(5, [&] {
      auto* vn = s.Vn();
      // An active message may still have no characters showing, so both are required.
      return vn && vn->CurrentMessage().active && vn->VisibleChars() > 0;
    });
    int w = 0, h = 0;
    // Inside the timed part, so drawing the line counts towards the result.
    benchmark::DoNotOptimize(s.headless->Capture(&w, &h));
    if (!shown) state.SkipWithError("the first line did not show");
    // Leaving the story is not timed. Were the old scene still there, Vn() could find its finished
    // line and end the next wait at once.
    state.PauseTiming();
    s.world->Scenes().LoadNow("Outgame");
    s.headless->Frames(1);
    state.ResumeTiming();
  }
  state.SetLabel("200-row scene in the shipped set, first line drawn");
}
// Without UseRealTime, the iteration count is chosen by CPU time.
BENCHMARK(BM_TapToFirstLine)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace

BENCHMARK_MAIN();
