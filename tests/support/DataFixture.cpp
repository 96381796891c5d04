#include "support/DataFixture.h"

#include <stdlib.h>

#include <filesystem>

#include "app/SingletonRegistry.h"
#include "data/KTDataManager.h"
#include "platform/core/MainThread.h"
#include "tools/pack/DataFile.h"

namespace lark::test {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "lark-test-XXXXXX").string();
  char* made = mkdtemp(tmpl.data());
  path_ = made ? made : "";
}

TempDir::~TempDir() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

void DataFixture::SetUp() {
  Lark::SingletonRegistry::Reset();
  engine_ = std::make_unique<plat::Engine>();
  auto dev = std::make_unique<TestDevice>(dir_.path());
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
  engine_.reset();
}

Lark::KTDataManager& DataFixture::Start() {
  auto& dm = Lark::KD::I();
  EXPECT_TRUE(dm.InitPlayerDAO());
  return dm;
}

Lark::KTDataManager& DataFixture::Restart() {
  Lark::SingletonRegistry::Reset();
  plat::MainThread::Clear();
  return Start();
}

}  // namespace lark::test
