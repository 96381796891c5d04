// An engine with a UI world, the recording audio device and the game's resources (hand-made
// and generated), for tests of popups, widgets and sounds. The headless driver is opened on
// demand, for tests that need drawing (captures) or scripts.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frontend/headless/Headless.h"
#include "platform/audio/RecordingDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/World.h"

namespace Lark::test {

class OutgameFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opens the headless driver (drawing, captures, scripts); fails the test when it cannot.
  frontend::Headless& Headless();
  void Frames(int n);
  // Runs frames for `seconds` of game time.
  void Run(double seconds);
  // A root view built from JSON text.
  plat::ui::Node& AddView(const std::string& json);
  // Runs a headless script; returns its exit code.
  int Script(const std::string& text);
  // Log messages at warning level and above.
  const std::vector<std::string>& Problems() const { return problems_; }

  std::unique_ptr<plat::Engine> engine_;
  plat::ui::World* world_ = nullptr;
  plat::audio::RecordingDevice* audio_ = nullptr;

 private:
  std::unique_ptr<frontend::Headless> headless_;
  std::vector<std::string> problems_;
  plat::log::Sink previous_sink_;
};

}  // namespace Lark::test
