// The blur behind the first popup: capturing the screen beneath the popups, shrinking and
// blurring it, at the design resolution (target: at most 8 ms), and a whole open-and-close.
#include <benchmark/benchmark.h>

#include <optional>

#include "common/SingletonRegistry.h"
#include "frontend/headless/Headless.h"
#include "outgame/OutgameViews.h"
#include "outgame/popup/CommonPopup.h"
#include "outgame/popup/PopupController.h"
#include "outgame/widgets/BlurImageFader.h"
#include "platform/audio/Audio.h"
#include "platform/audio/RecordingDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/res/ResourceSource.h"
#include "platform/ui/ScreenCapture.h"
#include "platform/ui/Templates.h"
#include "platform/ui/World.h"

namespace {

// A screen like the demo's: a background, texts and a dozen buttons with labels.
std::string SceneJson() {
  std::string buttons;
  for (int i = 0; i < 12; ++i) {
    if (i) buttons += ",";
    buttons += R"({"name": "b)" + std::to_string(i) + R"(", "rect": {"anchor": "top", "pos": [)" +
               std::to_string(i % 2 ? 180 : -180) + ", " + std::to_string(420 + (i / 2) * 100) +
               R"(], "size": [330, 80]}, "components": [{"type": "Image", "color": "#E07A5F"},
        {"type": "Button"}], "children": [{"name": "l", "rect": {"anchor": "stretch"},
        "components": [{"type": "Text", "text": "ボタン)" +
               std::to_string(i) + R"(", "fontSize": 28, "align": "MiddleCenter"}]}]})";
  }
  return R"({"name": "Scene", "rect": {"anchor": "stretch"},
    "components": [{"type": "Image", "color": "#F4EBDD"}],
    "children": [{"name": "title", "rect": {"anchor": "top", "pos": [0, 150], "size": [640, 160]},
      "components": [{"type": "Text", "text": "ラーク\n六人兄弟の物語", "fontSize": 52,
                      "align": "MiddleCenter"}]},)" +
         buttons + "]}";
}

struct Setup {
  plat::Engine engine;
  plat::ui::World* world;
  std::unique_ptr<Lark::frontend::Headless> headless;
  Lark::PopupController* pc = nullptr;

  Setup() {
    plat::log::SetConsoleLevel(plat::log::Level::Error);
    Lark::SingletonRegistry::Reset();
    auto dirs = std::make_shared<std::vector<plat::res::FolderSource>>();
    dirs->emplace_back(std::string(LARK_TEST_SOURCE_DIR) + "/content/resources");
    dirs->emplace_back(std::string(LARK_TEST_BINARY_DIR) + "/generated/resources");
    plat::res::SetLoader([dirs](std::string_view p, plat::res::AssetType t) {
      for (auto& d : *dirs) {
        if (auto b = d.Read(p, t)) return b;
      }
      return std::optional<plat::res::Bytes>();
    });
    Lark::RegisterOutgameViews();
    world = &engine.Install(std::make_unique<plat::ui::World>(engine));
    engine.Install(std::make_unique<plat::audio::Audio>(
        engine, std::make_unique<plat::audio::RecordingDevice>()));
    headless = std::move(Lark::frontend::Headless::Open(engine, *world).value());
    world->AddRoot(std::move(plat::ui::Templates::BuildFromJson(SceneJson(), "bench").value()));
    pc = Lark::PopupController::Instance();
    headless->Frames(2);
    int w, h;
    headless->Capture(&w, &h);  // warm the renderer's text cache, as a shown screen has
  }
  ~Setup() {
    headless.reset();
    Lark::SingletonRegistry::Reset();
  }
};

void BM_CaptureAndBlur(benchmark::State& state) {
  Setup s;
  auto* fader = s.pc->Fader();
  for (auto _ : state) {
    fader->FadeIn();
    benchmark::DoNotOptimize(fader->HasCapture());
  }
  state.SetLabel("750x1334 screen drawn at 1/4, 3 box passes");
}
BENCHMARK(BM_CaptureAndBlur)->Unit(benchmark::kMillisecond);

// The parts: drawing and reading back the screen beneath, then shrinking and blurring it.
void BM_CaptureOnly(benchmark::State& state) {
  Setup s;
  for (auto _ : state) {
    auto shot = s.world->Capturer()->Capture(&s.pc->GetNode(), Lark::BlurImageFader::kDownscale);
    benchmark::DoNotOptimize(shot);
  }
}
BENCHMARK(BM_CaptureOnly)->Unit(benchmark::kMillisecond);

// Open, answer and wait out the close animation and the fade (0.7 s of frames, not drawn).
void BM_OpenAndCloseWithBlur(benchmark::State& state) {
  Setup s;
  for (auto _ : state) {
    auto* p = s.pc->Create<Lark::CommonPopup>();
    p->SetText("お知らせ", "本文");
    s.headless->Frames(2);
    p->Hide();
    s.headless->RunUntil(2, [&] { return !s.pc->HasPopup() && s.pc->Fader()->Alpha() == 0; });
  }
}
BENCHMARK(BM_OpenAndCloseWithBlur)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
