/*
 * Checks which texts the master-data date reader accepts, and that its conversion between day
 * numbers and calendar dates works in both directions.
 */
#include "common/MasterDate.h"

#include <gtest/gtest.h>

namespace Lark::test {
namespace {

// The year takes exactly four digits, month, day and hour one or two, minutes and seconds exactly
// two. The whole text must match, so a trailing space is refused. The day must exist: 29 February
// is accepted in 2000 but not in 1900, which is no leap year.
TEST(MasterDate, ParseKeepsToTheMasterFormat) {
  struct Case {
    const char* text;
    bool parses;
  };
  const Case cases[] = {
      {"2024-4-1 5:00:00", true},
      {"2024-04-01 05:00:00", true},
      {"2024-2-29 23:59:59", true},
      {"2000-2-29 0:00:00", true},
      {"2024-2-30 0:00:00", false},
      {"2023-2-29 0:00:00", false},
      {"1900-2-29 0:00:00", false},
      {"2024-4-31 0:00:00", false},
      {"2024-4-1 0:00:60", false},
      {"2024-4-1 24:00:00", false},
      {"2024-4-1 0:60:00", false},
      {"2024-13-1 0:00:00", false},
      {"2024-0-1 0:00:00", false},
      {"2024-4-0 0:00:00", false},
      {"24-4-1 0:00:00", false},
      {"02024-4-1 0:00:00", false},
      {"2024-4-1 0:0:00", false},
      {"2024-4-1 0:00:0", false},
      {"2024-004-1 0:00:00", false},
      {"2024-4-1 0:00:00 ", false},
      {"2024-4-1T0:00:00", false},
      {"2024-4-1", false},
      {"", false},
      {"-2024-4-1 0:00:00", false},
  };
  for (const auto& c : cases) EXPECT_EQ(MasterDate::Parse(c.text).has_value(), c.parses) << c.text;
  // One day of 86400 seconds plus one second.
  EXPECT_EQ(*MasterDate::Parse("1970-1-2 0:00:01"), 86401);
}

TEST(MasterDate, CivilFromDaysInvertsDaysFromCivil) {
  // The values sit at awkward places: 1 March of year 0, the day before the epoch, the epoch
  // itself, 29 February in 2000 and 2024, and 1 March 2100.
  for (int64_t days : {int64_t{-719468}, int64_t{-1}, int64_t{0}, int64_t{11016}, int64_t{19782},
                       int64_t{47541}}) {
    int y = 0, m = 0, d = 0;
    MasterDate::CivilFromDays(days, y, m, d);
    EXPECT_EQ(MasterDate::DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d)),
              days);
  }
}

}  // namespace
}  // namespace Lark::test
