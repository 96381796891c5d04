/*
 * Checks the time helpers: the daily boundary at four o'clock, conversion between seconds and
 * calendar fields, date parsing, period tests and the correction by server time. The table tests
 * pass the current time in as an argument and need no engine. The two offset tests build an engine
 * with a manual clock, because there the helper reads the clock itself. Expected times are mostly
 * written as calendar fields and turned into seconds by At, so the round-trip test also supports
 * the tables that rely on it.
 */
#include "app/KTTimeUtil.h"

#include <gtest/gtest.h>

#include <memory>

#include "common/MasterDate.h"
#include "common/SingletonRegistry.h"
#include "platform/core/Engine.h"

namespace Lark::test {
namespace {

int64_t At(int y, int mo, int d, int h, int mi, int s) {
  return KTTimeUtil::GetUnixTime(DateTime{y, mo, d, h, mi, s});
}

struct BoundaryCase {
  const char* what;
  int64_t now;
  int64_t expected;
};
class NextDateTest : public ::testing::TestWithParam<BoundaryCase> {};

TEST_P(NextDateTest, NextBoundaryIsFourOClock) {
  EXPECT_EQ(KTTimeUtil::GetNextDate(GetParam().now), GetParam().expected) << GetParam().what;
}

// The boundary found is strictly later than the given time: 03:59:59 moves on by one second, but
// 04:00:00 itself moves on by a full day. The last two rows carry the day over into 29 February
// and into a new year.
INSTANTIATE_TEST_SUITE_P(
    Table, NextDateTest,
    ::testing::Values(
        BoundaryCase{"03:59:59 same day", At(2024, 5, 10, 3, 59, 59), At(2024, 5, 10, 4, 0, 0)},
        BoundaryCase{"04:00:00 next day", At(2024, 5, 10, 4, 0, 0), At(2024, 5, 11, 4, 0, 0)},
        BoundaryCase{"23:00 next day", At(2024, 5, 10, 23, 0, 0), At(2024, 5, 11, 4, 0, 0)},
        BoundaryCase{"midnight same day", At(2024, 5, 10, 0, 0, 0), At(2024, 5, 10, 4, 0, 0)},
        BoundaryCase{"end of February, leap year", At(2024, 2, 28, 12, 0, 0),
                     At(2024, 2, 29, 4, 0, 0)},
        BoundaryCase{"new year", At(2023, 12, 31, 5, 0, 0), At(2024, 1, 1, 4, 0, 0)}));

TEST(KTTimeUtil, DateTimeRoundTrips) {
  // The negative value is 1969-12-30 23:59:59, one second short of two whole days before zero plus
  // a day, so days must be rounded down and not towards zero. 1 March 2100 follows a February of
  // 28 days, since 2100 is no leap year.
  for (int64_t t : {int64_t{1}, At(1999, 12, 31, 23, 59, 59), At(2024, 2, 29, 4, 0, 0),
                    At(2100, 3, 1, 0, 0, 0), int64_t{-86401}}) {
    EXPECT_EQ(KTTimeUtil::GetUnixTime(KTTimeUtil::GetDateTime(t)), t) << t;
  }
  DateTime d = KTTimeUtil::GetDateTime(At(2024, 2, 29, 13, 5, 9));
  EXPECT_EQ(d.year, 2024);
  EXPECT_EQ(d.month, 2);
  EXPECT_EQ(d.day, 29);
  EXPECT_EQ(d.hour, 13);
  EXPECT_EQ(d.minute, 5);
  EXPECT_EQ(d.second, 9);
}

// The clock and the master-entry gate read dates with the same reader, so they agree on every text.
TEST(KTTimeUtil, ParseDateAgreesWithTheMasterDateReader) {
  for (const char* text : {"2024-2-29 13:05:09", "2024-2-30 0:00:00", "2024-4-1 0:00:60",
                           "2024-4-1 0:0:00", "2024-4-1 23:59:59"}) {
    DateTime t;
    auto seconds = MasterDate::Parse(text);
    // Both readers must accept or both refuse. The fields in t are compared only after a success,
    // as a refused text gives no date to compare.
    ASSERT_EQ(KTTimeUtil::ParseDate(text, t), seconds.has_value()) << text;
    if (seconds) {
      EXPECT_EQ(KTTimeUtil::GetUnixTime(t), *seconds) << text;
    }
  }
}

struct TermCase {
  const char* start;
  const char* end;
  int64_t now;
  bool inside;
};
class TermTest : public ::testing::TestWithParam<TermCase> {};

TEST_P(TermTest, PeriodBounds) {
  const auto& c = GetParam();
  EXPECT_EQ(KTTimeUtil::IsDurgingTerm(c.start, c.end, c.now), c.inside)
      << "start '" << c.start << "' end '" << c.end << "'";
}

const int64_t kNoon = At(2024, 4, 10, 12, 0, 0);
// An empty text and "null" both leave that side open. The start is exclusive and the end
// inclusive: with now at 12:00:00, a start of 12:00:00 is outside while an end of 12:00:00 is
// still inside. A start that cannot be read, or a day that does not exist, puts the time outside
// instead of leaving the side open.
INSTANTIATE_TEST_SUITE_P(
    Table, TermTest,
    ::testing::Values(TermCase{"null", "", kNoon, true}, TermCase{"", "null", kNoon, true},
                      TermCase{"2024-4-10 12:00:00", "", kNoon, false},  // start == now
                      TermCase{"2024-4-10 11:59:59", "", kNoon, true},
                      TermCase{"", "2024-4-10 12:00:00", kNoon, true},  // end == now
                      TermCase{"", "2024-4-10 11:59:59", kNoon, false},
                      TermCase{"2024-4-1 0:00:00", "2024-4-30 23:59:59", kNoon, true},
                      TermCase{"2024-5-1 0:00:00", "2024-5-30 23:59:59", kNoon, false},
                      TermCase{"2024-04-09 9:00:00", "null", kNoon, true},
                      TermCase{"not a date", "", kNoon, false},
                      TermCase{"2024-2-30 0:00:00", "", kNoon, false}));

TEST(KTTimeUtil, ServerOffsetCorrectsAFastDeviceClock) {
  SingletonRegistry::Reset();
  plat::Engine engine;
  const int64_t server_utc = 1'714'000'000;
  const int64_t zone = 9 * 3600;
  // The device runs one hour fast.
  auto clock = std::make_unique<plat::ManualClock>(server_utc + 3600, zone);
  auto* c = clock.get();
  engine.SetClock(std::move(clock));
  // Before any server time is given the offset is zero, so the result is the plain local device
  // time.
  EXPECT_EQ(KTTimeUtil::GetNow(), c->NowLocalSeconds());

  // The offset becomes server minus device, here -3600. Local device time is server_utc + 3600 +
  // zone, so adding the offset leaves server_utc + zone.
  KTTimeUtil::InitDiffTimeFromServer(server_utc);
  EXPECT_TRUE(KTTimeUtil::IsDiffTimeFixed());
  EXPECT_EQ(KTTimeUtil::GetNow(), c->NowLocalSeconds() - 3600);
  EXPECT_EQ(KTTimeUtil::GetNow(), server_utc + zone);
  // The offset is a fixed difference and not a stored time, so the corrected time keeps running
  // with the device clock.
  c->Advance(10);
  EXPECT_EQ(KTTimeUtil::GetNow(), server_utc + zone + 10);
  SingletonRegistry::Reset();
}

TEST(KTTimeUtil, ANonPositiveServerTimeLeavesTheOffset) {
  SingletonRegistry::Reset();
  plat::Engine engine;
  engine.SetClock(std::make_unique<plat::ManualClock>(1'714'000'000, 0));
  KTTimeUtil::InitDiffTimeFromServer(1'714'000'100);
  // Server 1'714'000'100 minus device 1'714'000'000 gives 100. A non-zero offset is needed first,
  // or the calls below could clear it to zero without being noticed.
  ASSERT_EQ(KTTimeUtil::DiffTimeFromServer(), 100);
  KTTimeUtil::InitDiffTimeFromServer(0);
  KTTimeUtil::InitDiffTimeFromServer(-5);
  EXPECT_EQ(KTTimeUtil::DiffTimeFromServer(), 100);
  SingletonRegistry::Reset();
}

}  // namespace
}  // namespace Lark::test
