// The reminders scheduled when the app goes to the background: the push table's rows and the
// chips-back notice at 19:00 after the next daily boundary, only with the player's switch on.
#include "outgame/notification/PushService.h"

#include <gtest/gtest.h>

#include "app/KTGameManager.h"
#include "game/PlayerService.h"
#include "game/TutorialService.h"
#include "support/RulesFixture.h"

namespace Lark::test {
namespace {

// 2023-11-15 00:00 on the game's clock.
constexpr int64_t kMidnight = 1'700'006'400;

// Sets up a player for whom reminders are allowed: tutorial finished and master data loaded. The
// switch is left to the tests.
class PushServiceTest : public RulesFixture {
 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    // The daily grant of 5 is the limit for the chip notice: a player with fewer gets it, one with
    // 5 does not.
    params_ = {{"daily_add_chip_count", 5}, {"max_chip_count", 99}};
    PushEntity a;
    a.Id = 1;
    a.Time = 86400;
    a.Title = "待っています";
    PushEntity b;
    b.Id = 2;
    b.Time = 259200;
    b.Title = "お久しぶりです";
    M().PushList = {a, b};
    KM::I().HasMasterCashe = true;
    KM::I().WordDictionary["local_push_chip_recover_title"] = "チップ";
    Player().SetTutorialPhase(TutorialPhase::Finish);
    push_ = std::make_unique<PushService>(Context(), Player(), Tutorial());
  }

  // Clears the device's record first, so the result holds only what this one pause scheduled, in
  // order.
  std::vector<std::string> Scheduled() {
    device_->calls.clear();
    push_->SetLocalPush();
    return device_->calls;
  }

  std::unique_ptr<PushService> push_;
};

struct PauseCase {
  const char* what;
  bool switch_on;
  int chips;
  int64_t at;  // seconds after midnight
  std::vector<std::string> expected;
};

TEST_F(PushServiceTest, WhatAPauseSchedules) {
  const std::vector<std::string> table = {"notify 86400 待っています",
                                          "notify 259200 お久しぶりです"};
  auto with = [&table](std::string chip) {
    auto v = table;
    v.push_back(std::move(chip));
    return v;
  };
  // The day turns at 04:00. From 23:00 that is 5 hours ahead, and 19:00 after it is 20 hours away,
  // 72000 seconds. From 03:00 it is 16 hours, 57600. At 04:00 sharp the boundary just reached no
  // longer counts, so it is 15 + 24 = 39 hours, 140400.
  const PauseCase cases[] = {
      {"23:00, few chips: 19:00 tomorrow", true, 2, 23 * 3600, with("notify 72000 チップ")},
      {"03:00, few chips: 19:00 today", true, 2, 3 * 3600, with("notify 57600 チップ")},
      {"04:00 exactly: the next boundary is tomorrow's", true, 2, 4 * 3600,
       with("notify 140400 チップ")},
      {"chips at the daily grant: no chip notice", true, 5, 23 * 3600, table},
      {"switched off: nothing, the table's rows included", false, 2, 23 * 3600, {}},
  };
  for (const auto& c : cases) {
    now_ = kMidnight + c.at;
    Player().SetChipCount(c.chips);
    push_->SetEnableNoti(c.switch_on);
    EXPECT_EQ(Scheduled(), c.expected) << c.what;
  }
}

// One condition fails at a time; the phase is put back before the master flag is cleared, so each
// is shown to be enough alone.
TEST_F(PushServiceTest, NothingBeforeTheTutorialEndsOrTheMasterIsLoaded) {
  push_->SetEnableNoti(true);
  Player().SetTutorialPhase(TutorialPhase::Home);
  EXPECT_TRUE(Scheduled().empty());
  Player().SetTutorialPhase(TutorialPhase::Finish);
  KM::I().HasMasterCashe = false;
  EXPECT_TRUE(Scheduled().empty());
}

TEST_F(PushServiceTest, TheOptInSubscribesOncePerPlayer) {
  Player().SetTutorialPhase(TutorialPhase::Home);
  EXPECT_FALSE(push_->ShouldShowPushOnAppeal());
  Player().SetTutorialPhase(TutorialPhase::Finish);
  ASSERT_TRUE(push_->ShouldShowPushOnAppeal());
  // Subscribing and noting that the player was asked are separate calls, and together they reach
  // the device just once.
  push_->SetSubscribeAll(true);
  push_->SetPushOnAppealed();
  EXPECT_EQ(device_->calls, (std::vector<std::string>{"sub common"}));
  EXPECT_TRUE(push_->EnableNoti());
  // A new service on reloaded data must know the answer, so it cannot be kept only in the old
  // object.
  Reload();
  push_ = std::make_unique<PushService>(Context(), Player(), Tutorial());
  EXPECT_FALSE(push_->ShouldShowPushOnAppeal());
}

TEST_F(PushServiceTest, DeleteCancelsAndClearsTheBadge) {
  PushService::DeleteLocalPush();
  EXPECT_EQ(device_->calls, (std::vector<std::string>{"cancel", "badge"}));
}

}  // namespace
}  // namespace Lark::test
