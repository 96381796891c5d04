/*
 * Gives each test its own data directory, engine and device, and collects logged errors. SetUp
 * builds the surroundings, and a test calls Start when it wants the data manager. Restart drops
 * singletons and queued work but keeps engine and directory, so stored data meets new managers.
 */
#include "support/DataFixture.h"

#include <filesystem>

#include "common/SingletonRegistry.h"
#include "data/KTDataManager.h"
#include "platform/core/MainThread.h"
#include "tools/pack/DataFile.h"

namespace Lark::test {

void DataFixture::SetUp() {
  Lark::SingletonRegistry::Reset();
  engine_ = std::make_unique<plat::Engine>();
  auto dev = std::make_unique<TestDevice>(dir_.Path());
  // The engine owns the device; this pointer is valid until the engine is reset.
  device_ = dev.get();
  engine_->Install<plat::os::Device>(std::move(dev));
  ASSERT_TRUE(pack::WriteDataFile(Path("Data.bytes"), pack::BuildDataFileValues()).ok());
  old_sink_ = plat::log::SetSink([this](plat::log::Level level, std::string_view m) {
    if (level == plat::log::Level::Error) errors_.emplace_back(m);
  });
}

void DataFixture::TearDown() {
  Lark::SingletonRegistry::Reset();
  plat::MainThread::Clear();
  plat::log::SetSink(old_sink_);
  // The engine goes last, after the singletons and queued work.
  engine_.reset();
}

Lark::KTDataManager& DataFixture::Start() {
  WireHooks();
  auto& dm = Lark::KD::I();
  EXPECT_TRUE(dm.InitPlayerDAO());
  return dm;
}

Lark::KTDataManager& DataFixture::Restart() {
  Lark::SingletonRegistry::Reset();
  plat::MainThread::Clear();
  return Start();
}

}  // namespace Lark::test
