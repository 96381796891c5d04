// Dates of master data ("yyyy-M-d H:mm:ss", local wall clock counted as if it were UTC) and the
// daily boundary at 04:00, in the game's seconds.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Lark::MasterDate {

// The one reader of master dates: four-digit year, one- or two-digit month, day and hour, two-digit
// minute and second; a day the month lacks, or a second 60, does not parse.
std::optional<int64_t> Parse(std::string_view text);
// True when `start` (unless empty or "null") is strictly before now and `end` (unless empty or
// "null") is not before now. A date that does not parse is logged and closes the period.
bool IsInsidePeriod(std::string_view start, std::string_view end, int64_t now);
// 04:00 of the day of `now`, or of the next day from 04:00 on.
int64_t NextBoundary(int64_t now);
// The device's local seconds now (the engine's clock when there is one).
int64_t DeviceNow();

int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d);
// The inverse of DaysFromCivil.
void CivilFromDays(int64_t days, int& y, int& m, int& d);

}  // namespace Lark::MasterDate
