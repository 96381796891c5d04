/*
 * Drives the game manager through KM::I() and checks its parameter and word lookups, the timing of
 * its version check, and its refusal to synchronise in the scene the test leaves it in. Tests
 * write straight into the manager's dictionaries and then read back through its lookup methods.
 * Time comes from a manual clock given to the engine, so an interval passes only when a test
 * advances it. The singletons are reset on both sides of each test, so what one test stores does
 * not reach the next.
 */
#include "app/KTGameManager.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/KTTimeUtil.h"
#include "common/KTAppVersion.h"
#include "common/SingletonRegistry.h"
#include "platform/core/Engine.h"
#include "platform/os/Device.h"
#include "support/TempDir.h"

namespace Lark::test {
namespace {

struct GmFixture : ::testing::Test {
  GmFixture() {
    SingletonRegistry::Reset();
    auto clock = std::make_unique<plat::ManualClock>(1'714'000'000, 0);
    // The raw pointer has to be taken before the move, because the engine owns the clock
    // afterwards; clock_ is only borrowed.
    clock_ = clock.get();
    engine.SetClock(std::move(clock));
    engine.Install<plat::os::Device>(
        std::make_unique<plat::os::DesktopDevice>(KTAppVersion::BuildDesktopConfig(dir.Path())));
  }
  ~GmFixture() override { SingletonRegistry::Reset(); }
  // Declared before the engine, so it is destroyed after it: the device built on this folder's
  // path goes first.
  Lark::test::TempDir dir;
  plat::Engine engine;
  plat::ManualClock* clock_ = nullptr;
};

struct BoolCase {
  float value;
  bool expected;
};
class BoolParamTest : public GmFixture, public ::testing::WithParamInterface<BoolCase> {};

TEST_P(BoolParamTest, TrueExactlyWhenTheIntegerPartIsOne) {
  auto& gm = KM::I();
  gm.ParameterDictionary["flag"] = GetParam().value;
  EXPECT_EQ(gm.GetBoolParam("flag", 0), GetParam().expected) << GetParam().value;
}

INSTANTIATE_TEST_SUITE_P(Table, BoolParamTest,
                         ::testing::Values(BoolCase{1.9f, true}, BoolCase{1, true},
                                           BoolCase{2, false}, BoolCase{0.99f, false},
                                           BoolCase{-1, false}));

TEST_F(GmFixture, LookupsFallBackToTheDefaultOrTheVisibleMarker) {
  auto& gm = KM::I();
  // The entry carries a platform suffix, yet it is asked for as plain "title": the lookup adds the
  // suffix itself.
  gm.WordDictionary["title_android"] = "アンドロイド";
  EXPECT_EQ(gm.GetWordByPlatForm("title"), "アンドロイド");
  EXPECT_EQ(gm.GetWord("missing", "既定"), "既定");
  EXPECT_EQ(gm.GetWord("missing"), "key :missing is none!");
  EXPECT_EQ(gm.GetBoolParam("missing", 1), true);
  EXPECT_FLOAT_EQ(gm.GetParam("missing", 3), 3);
}

TEST_F(GmFixture, VersionCheckWaitsForTheInterval) {
  auto& gm = KM::I();
  EXPECT_TRUE(gm.CanVersionMasterCheck());  // never checked
  // The fraction is dropped: after the reset the check is refused at 299 seconds and allowed at
  // exactly 300.
  gm.ParameterDictionary["skip_version_check_interval"] = 300.7f;
  gm.ResetNextMasterVersionCheckInterval(0);
  EXPECT_FALSE(gm.CanVersionMasterCheck());
  clock_->Advance(299);
  EXPECT_FALSE(gm.CanVersionMasterCheck());
  clock_->Advance(1);
  EXPECT_TRUE(gm.CanVersionMasterCheck());
  // A full-screen advert pushes the next check back.
  gm.ResetNextMasterVersionCheckInterval(60);
  // The extra 60 adds to the interval, giving 300 + 60 = 360 seconds; 300 is still too early and
  // the next 60 reach the limit.
  clock_->Advance(300);
  EXPECT_FALSE(gm.CanVersionMasterCheck());
  clock_->Advance(60);
  EXPECT_TRUE(gm.CanVersionMasterCheck());
}

TEST_F(GmFixture, NoSynchronisationOutsideTheOutgameScene) {
  auto& gm = KM::I();
  // The launch scene (and a running story, or the tutorial) never synchronise.
  EXPECT_FALSE(gm.CanSyncServerData());
  // Both flags start at the opposite of what is expected, so the test passes only if the callback
  // really runs and really hands over false.
  bool called = false;
  bool reboot = true;
  gm.ExecuteSyncServerData(false, true, [&](bool r) {
    called = true;
    reboot = r;
  });
  EXPECT_TRUE(called);
  EXPECT_FALSE(reboot);
  EXPECT_FALSE(gm.IsCheckServerDataProcessing);
}

}  // namespace
}  // namespace Lark::test
