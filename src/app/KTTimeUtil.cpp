#include "app/KTTimeUtil.h"

#include <charconv>

#include "common/MasterDate.h"
#include "common/ServerHosts.h"
#include "common/SingletonRegistry.h"
#include "data/SecureStoreUtility.h"
#include "data/master/ServerTimeData.h"
#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"

namespace Lark {

namespace {

struct TimeState {
  int64_t diff = 0;
  bool fixed = false;
};

TimeState& State() {
  return SingletonRegistry::Get().Slot<TimeState>();
}

const plat::DeviceClock& Clock() {
  if (auto* e = plat::Engine::Current()) return e->Clock();
  static plat::SystemClock fallback;
  return fallback;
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

int64_t FloorDiv(int64_t a, int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

bool DaysInMonthOk(int y, int m, int d) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (m < 1 || m > 12 || d < 1) return false;
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return d <= kDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

bool IsUnset(std::string_view s) {
  return s.empty() || s == "null";
}

}  // namespace

int64_t KTTimeUtil::GetNow() {
  return Clock().NowLocalSeconds() + State().diff;
}

int64_t KTTimeUtil::GetUnixTime(const DateTime& t) {
  return MasterDate::DaysFromCivil(t.year, static_cast<unsigned>(t.month),
                                   static_cast<unsigned>(t.day)) *
             86400 +
         t.hour * 3600 + t.minute * 60 + t.second;
}

DateTime KTTimeUtil::GetDateTime(int64_t unix_time) {
  if (unix_time == 0) unix_time = GetNow();
  DateTime t;
  const int64_t days = FloorDiv(unix_time, 86400);
  const int64_t rest = unix_time - days * 86400;
  CivilFromDays(days, t.year, t.month, t.day);
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest / 60 % 60);
  t.second = static_cast<int>(rest % 60);
  return t;
}

int64_t KTTimeUtil::GetNextDate() {
  return GetNextDate(GetNow());
}

int64_t KTTimeUtil::GetNextDate(int64_t now) {
  return MasterDate::NextBoundary(now == 0 ? GetNow() : now);
}

void KTTimeUtil::InitDiffTimeFromServer(int64_t server_time) {
  if (server_time <= 0) {
    // A zero would move the clock back to 1970 and close every dated window.
    plat::log::Error("server time is not positive; offset left unchanged");
    return;
  }
  // The server's moment on the device's wall clock, minus the device's wall clock now: the zone
  // offset cancels, so this is the server's UTC minus the device's UTC.
  const auto& c = Clock();
  const int64_t zone = c.NowLocalSeconds() - c.NowUtcSeconds();
  State().diff = (server_time + zone) - c.NowLocalSeconds();
  State().fixed = true;
}

int64_t KTTimeUtil::DiffTimeFromServer() {
  return State().diff;
}

void KTTimeUtil::MarkDiffTimeStale() {
  State().fixed = false;
}

bool KTTimeUtil::IsDiffTimeFixed() {
  return State().fixed;
}

void KTTimeUtil::Reset() {
  State() = TimeState{};
}

bool KTTimeUtil::ParseDate(std::string_view s, DateTime& out) {
  // yyyy-M-d H:mm:ss; month, day and hour may have one or two digits.
  size_t pos = 0;
  auto number = [&](int& v, size_t min_digits, size_t max_digits) {
    size_t start = pos;
    while (pos < s.size() && pos - start < max_digits && s[pos] >= '0' && s[pos] <= '9') ++pos;
    if (pos - start < min_digits) return false;
    std::from_chars(s.data() + start, s.data() + pos, v);
    return true;
  };
  auto sep = [&](char c) {
    if (pos >= s.size() || s[pos] != c) return false;
    ++pos;
    return true;
  };
  DateTime t;
  if (!number(t.year, 4, 4) || !sep('-') || !number(t.month, 1, 2) || !sep('-') ||
      !number(t.day, 1, 2) || !sep(' ') || !number(t.hour, 1, 2) || !sep(':') ||
      !number(t.minute, 2, 2) || !sep(':') || !number(t.second, 2, 2) || pos != s.size())
    return false;
  if (!DaysInMonthOk(t.year, t.month, t.day) || t.hour > 23 || t.minute > 59 || t.second > 59)
    return false;
  out = t;
  return true;
}

bool KTTimeUtil::IsDurgingTerm(std::string_view start_date, std::string_view end_date) {
  return IsDurgingTerm(start_date, end_date, GetNow());
}

bool KTTimeUtil::IsDurgingTerm(std::string_view start_date, std::string_view end_date,
                               int64_t now) {
  bool inside = true;
  DateTime t;
  if (!IsUnset(start_date)) {
    if (!ParseDate(start_date, t)) {
      plat::log::Error("master date '" + std::string(start_date) + "' is not " + DateFormat);
      return false;
    }
    inside = GetUnixTime(t) < now;
  }
  if (!IsUnset(end_date)) {
    if (!ParseDate(end_date, t)) {
      plat::log::Error("master date '" + std::string(end_date) + "' is not " + DateFormat);
      return false;
    }
    inside = inside && GetUnixTime(t) >= now;
  }
  return inside;
}

plat::Routine KTTimeUtil::GetServerTimeAsync(std::function<void(int64_t, bool)> after,
                                             std::function<void()> failed) {
  auto* http = plat::net::HttpClient::Current();
  if (!http) {
    plat::log::Error("server time: no HTTP client");
    if (failed) failed();
    co_return;
  }
  plat::net::Request req;
  req.url = ServerHosts::Url("/api/ast");
  req.connect_timeout = 15;
  req.total_timeout = 15;
  plat::net::RequestHandle handle = http->Send(std::move(req));
  co_await plat::Until([&handle] { return handle.Done(); });
  const auto& res = handle.Response();
  if (!res.ok()) {
    plat::log::Error("server time request failed: " + res.error);
    if (failed) failed();
    co_return;
  }
  std::string body(res.body.begin(), res.body.end());
  auto t = ParseServerTimeData(body, SecureStoreUtility::GetServerTimeKey(),
                               SecureStoreUtility::GetServerTimeIV());
  if (!t) {
    plat::log::Error("server time answer refused: " + t.error());
    if (failed) failed();
    co_return;
  }
  if (after) after(t->seconds, t->maintenance);
}

}  // namespace Lark
