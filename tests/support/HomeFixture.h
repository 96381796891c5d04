// The game rules' services (a started data manager) with a UI world, the recording audio
// device and the game's resources: for the home screen's brothers and the views around them.
// The tutorial is finished unless a test says otherwise.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/RecordingDevice.h"
#include "platform/ui/World.h"
#include "support/RulesFixture.h"

namespace Lark::test {

class HomeFixture : public RulesFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  void Frames(int n) { engine_->StepFrames(n); }
  void Run(double seconds) { Frames(static_cast<int>(seconds / engine_->FrameDuration() + 0.5)); }
  // A view template instantiated as a root of the world.
  plat::ui::Node& View(const std::string& path);
  // Starts of the voice or effect at `path` (resource path) so far.
  int Starts(const std::string& path) const;
  // Log messages at warning level (errors are counted by the data fixture).
  const std::vector<std::string>& Warnings() const { return warnings_; }

  plat::ui::World* world_ = nullptr;
  plat::audio::RecordingDevice* audio_ = nullptr;

 private:
  std::vector<std::string> warnings_;
};

}  // namespace Lark::test
