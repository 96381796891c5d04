/*
 * Turns master-date text into seconds and answers period and day-boundary questions about them.
 * Parse reads the fields one after another, checks their ranges and counts days through
 * DaysFromCivil; IsInsidePeriod compares the results with a caller's time. Nothing here applies a
 * time zone, so both sides of a comparison must be local wall-clock seconds, as DeviceNow gives.
 */
#include "common/MasterDate.h"

#include <charconv>
#include <ctime>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace Lark::MasterDate {

// Counts years from March, so a leap day falls at the end of its year. 1970-01-01 becomes year
// 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 = 0.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

namespace {

// Reads min..max digits and then `stop` (or the end of the text when `stop` is 0).
bool Number(std::string_view& s, size_t min, size_t max, char stop, int64_t& out) {
  // `s` moves forward only on success; the caller's `max` of at most 4 digits keeps from_chars
  // from overflowing.
  size_t i = 0;
  while (i < s.size() && i < max && s[i] >= '0' && s[i] <= '9') ++i;
  if (i < min) return false;
  std::from_chars(s.data(), s.data() + i, out);
  if (stop) {
    if (i >= s.size() || s[i] != stop) return false;
    ++i;
  } else if (i != s.size()) {
    return false;
  }
  s.remove_prefix(i);
  return true;
}

bool Unbounded(std::string_view s) {
  return s.empty() || s == "null";
}

int64_t DaysInMonth(int64_t y, int64_t m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return kDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

}  // namespace

std::optional<int64_t> Parse(std::string_view s) {
  int64_t y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
  if (!Number(s, 4, 4, '-', y) || !Number(s, 1, 2, '-', mo) || !Number(s, 1, 2, ' ', d) ||
      !Number(s, 1, 2, ':', h) || !Number(s, 2, 2, ':', mi) || !Number(s, 2, 2, 0, sec)) {
    return std::nullopt;
  }
  // The month is tested before DaysInMonth, which indexes its table with m - 1.
  if (mo < 1 || mo > 12 || d < 1 || d > DaysInMonth(y, mo) || h > 23 || mi > 59 || sec > 59) {
    return std::nullopt;
  }
  return DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d)) * 86400 + h * 3600 +
         mi * 60 + sec;
}

bool IsInsidePeriod(std::string_view start, std::string_view end, int64_t now) {
  bool inside = true;
  if (!Unbounded(start)) {
    auto t = Parse(start);
    if (!t) {
      plat::log::Error("master date \"" + std::string(start) + "\" does not parse");
      return false;
    }
    // Start is exclusive and end inclusive: at exactly the start second the period is still
    // closed, at exactly the end second still open.
    inside = *t < now;
  }
  if (!Unbounded(end)) {
    auto t = Parse(end);
    if (!t) {
      plat::log::Error("master date \"" + std::string(end) + "\" does not parse");
      return false;
    }
    inside = inside && *t >= now;
  }
  return inside;
}

int64_t NextBoundary(int64_t now) {
  // Rounds down for negative times too. 03:59:59 has hour 3 and gives 04:00 today; 04:00:00 has
  // hour 4 and gives tomorrow's.
  int64_t day = now >= 0 ? now / 86400 : (now - 86399) / 86400;
  int64_t hour = (now - day * 86400) / 3600;
  if (hour > 3) ++day;
  return day * 86400 + 4 * 3600;
}

int64_t DeviceNow() {
  if (auto* e = plat::Engine::Current()) return e->Clock().NowLocalSeconds();
  return plat::SystemClock().NowLocalSeconds();
}

}  // namespace Lark::MasterDate
