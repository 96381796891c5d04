/*
 * Provides the game's clock: the device's local wall time plus an offset learned from the server,
 * kept in one registry slot. GetServerTimeAsync only fetches and decodes the answer; its caller
 * has to pass the seconds to InitDiffTimeFromServer before GetNow changes. Times are seconds
 * counted from the wall-clock date, so conversions to and from DateTime apply no zone.
 */
#include "app/KTTimeUtil.h"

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

int64_t FloorDiv(int64_t a, int64_t b) {
  // Plain division rounds towards zero, which would put moments before 1970 on the wrong day. For
  // -1 second it gives 0, corrected here to day -1, which leaves 86399 seconds, or 23:59:59.
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

DateTime FromSeconds(int64_t seconds) {
  DateTime t;
  const int64_t days = FloorDiv(seconds, 86400);
  const int64_t rest = seconds - days * 86400;
  MasterDate::CivilFromDays(days, t.year, t.month, t.day);
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest / 60 % 60);
  t.second = static_cast<int>(rest % 60);
  return t;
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
  // Zero stands for now, so the first second of 1970 cannot be asked for.
  return FromSeconds(unix_time == 0 ? GetNow() : unix_time);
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
  // With a device nine hours ahead of UTC this is 32400. If the server says 1000 while the
  // device's UTC is 940, the offset is 33400 - 33340 = 60 seconds.
  const int64_t zone = c.NowLocalSeconds() - c.NowUtcSeconds();
  State().diff = (server_time + zone) - c.NowLocalSeconds();
  State().fixed = true;
}

int64_t KTTimeUtil::DiffTimeFromServer() {
  return State().diff;
}

void KTTimeUtil::MarkDiffTimeStale() {
  // Only the mark drops; the offset stays, so GetNow keeps using the last known correction until a
  // new one arrives.
  State().fixed = false;
}

bool KTTimeUtil::IsDiffTimeFixed() {
  return State().fixed;
}

void KTTimeUtil::Reset() {
  State() = TimeState{};
}

bool KTTimeUtil::ParseDate(std::string_view s, DateTime& out) {
  auto seconds = MasterDate::Parse(s);
  // A text that does not parse leaves out untouched.
  if (!seconds) return false;
  out = FromSeconds(*seconds);
  return true;
}

bool KTTimeUtil::IsDurgingTerm(std::string_view start_date, std::string_view end_date) {
  return IsDurgingTerm(start_date, end_date, GetNow());
}

bool KTTimeUtil::IsDurgingTerm(std::string_view start_date, std::string_view end_date,
                               int64_t now) {
  return MasterDate::IsInsidePeriod(start_date, end_date, now);
}

// Every way out calls just one of the two callbacks, if given: no client, a failed request and a
// refused answer all end in failed.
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
  // The handle lives in the routine's frame, so it outlasts the wait and the response read from it
  // below.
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
