#include "support/OutgameFixture.h"

#include <optional>

#include "common/SingletonRegistry.h"
#include "outgame/OutgameViews.h"
#include "platform/audio/Audio.h"
#include "platform/core/MainThread.h"
#include "platform/res/ResourceSource.h"
#include "platform/ui/Templates.h"
#include "support/GameResources.h"

namespace Lark::test {

void OutgameFixture::SetUp() {
  Lark::SingletonRegistry::Reset();
  plat::MainThread::Clear();
  previous_sink_ = plat::log::SetSink([this](plat::log::Level l, std::string_view m) {
    if (l >= plat::log::Level::Warn) problems_.emplace_back(m);
  });
  UseGameResources();
  Lark::RegisterOutgameViews();
  engine_ = std::make_unique<plat::Engine>();
  world_ = &engine_->Install(std::make_unique<plat::ui::World>(*engine_));
  auto device = std::make_unique<plat::audio::RecordingDevice>();
  audio_ = device.get();
  engine_->Install(std::make_unique<plat::audio::Audio>(*engine_, std::move(device)));
}

void OutgameFixture::TearDown() {
  headless_.reset();
  // Managers first (the game manager's routines belong to the engine), as the game shuts down.
  Lark::SingletonRegistry::Reset();
  engine_.reset();
  Lark::SingletonRegistry::Reset();
  plat::res::SetLoader(nullptr);
  plat::log::SetSink(previous_sink_);
}

frontend::Headless& OutgameFixture::Headless() {
  if (!headless_) {
    auto h = frontend::Headless::Open(*engine_, *world_);
    if (!h) {
      ADD_FAILURE() << h.error();
      std::abort();
    }
    headless_ = std::move(h.value());
  }
  return *headless_;
}

void OutgameFixture::Frames(int n) {
  if (headless_) {
    headless_->Frames(n);
  } else {
    engine_->StepFrames(n);
  }
}

void OutgameFixture::Run(double seconds) {
  Frames(static_cast<int>(seconds / engine_->FrameDuration() + 0.5));
}

plat::ui::Node& OutgameFixture::AddView(const std::string& json) {
  auto built = plat::ui::Templates::BuildFromJson(json, "test view");
  if (!built) {
    ADD_FAILURE() << built.error();
    std::abort();
  }
  return world_->AddRoot(std::move(built.value()));
}

int OutgameFixture::Script(const std::string& text) {
  return frontend::RunScriptText(Headless(), text, "test script");
}

}  // namespace Lark::test

// fontconfig keeps its default configuration for the life of the process (the text engine of
// the headless driver starts it); that is not a leak of ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
