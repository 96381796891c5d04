/*
 * Adds views, a UI world and recorded audio on top of the rules services. SetUp chains its log
 * sink to the existing one, sets up resources before views and ends the tutorial. Tests then build
 * views by path and count sounds in the recorder's log.
 */
#include "support/HomeFixture.h"

#include <cstdlib>

#include "app/CharaAssets.h"
#include "delivery/KTResourceCommon.h"
#include "outgame/OutgameViews.h"
#include "platform/audio/Audio.h"
#include "platform/res/ResourceSource.h"
#include "platform/ui/Templates.h"
#include "support/GameResources.h"

namespace Lark::test {

void HomeFixture::SetUp() {
  // Must run first, because it provides the engine and the sink used below.
  RulesFixture::SetUp();
  // Warnings are written down here; everything still reaches the data fixture's sink.
  auto errors = plat::log::SetSink(nullptr);
  // Setting null above was only a way to get the previous sink, which is called from here so that
  // errors are still counted.
  plat::log::SetSink([this, errors](plat::log::Level l, std::string_view m) {
    if (l == plat::log::Level::Warn) warnings_.emplace_back(m);
    if (errors) errors(l, m);
  });
  UseGameResources();
  Lark::KTResourceCommon::SetBuiltinSource(std::make_shared<GameResourceSource>());
  chara_assets_ = Lark::GameCharaAssets();
  Install();
  Lark::RegisterOutgameViews();
  world_ = &engine_->Install(std::make_unique<plat::ui::World>(*engine_));
  auto device = std::make_unique<plat::audio::RecordingDevice>();
  audio_ = device.get();
  engine_->Install(std::make_unique<plat::audio::Audio>(*engine_, std::move(device)));
  Tutorial().SetMainPhase(Lark::TutorialPhase::Finish);
}

void HomeFixture::TearDown() {
  RulesFixture::TearDown();
  plat::res::SetLoader(nullptr);
}

plat::ui::Node& HomeFixture::View(const std::string& path) {
  auto built = plat::ui::Templates::Build(path);
  if (!built) {
    ADD_FAILURE() << built.error();
    // A reference has to be returned, so there is no way to go on without a view.
    std::abort();
  }
  return world_->AddRoot(std::move(built.value()));
}

int HomeFixture::Starts(const std::string& path) const {
  int n = 0;
  for (const auto& e : audio_->Log()) {
    n += e.kind == plat::audio::RecordingDevice::Kind::Start && e.path == path;
  }
  return n;
}

}  // namespace Lark::test
