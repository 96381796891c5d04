// A fresh data directory with this build's Data.bytes, an engine with a TestDevice, an empty
// singleton registry, and a count of logged errors.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "support/TempDir.h"
#include "support/TestDevice.h"

namespace Lark {
class KTDataManager;
}

namespace Lark::test {

class DataFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The data manager of a new start-up with its player tables set up.
  Lark::KTDataManager& Start();
  // Runs before every Start (the registry forgets the data layer's hooks with the managers).
  virtual void WireHooks() {}
  // Ends this "process" as a crash would (queued work is lost, every singleton goes) and
  // starts again.
  Lark::KTDataManager& Restart();
  // Runs one frame, so queued main-thread work (token renewals, quits) happens.
  void Frame() { engine_->StepFrames(1); }
  std::string Path(const std::string& name) const { return dir_.Path() + "/" + name; }
  int ErrorCount() const { return static_cast<int>(errors_.size()); }
  const std::vector<std::string>& Errors() const { return errors_; }

  TempDir dir_;
  std::unique_ptr<plat::Engine> engine_;
  TestDevice* device_ = nullptr;

 private:
  std::vector<std::string> errors_;
  plat::log::Sink old_sink_;
};

}  // namespace Lark::test
