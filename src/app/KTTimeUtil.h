// The game's one source of "now": whole seconds of the device's local wall clock (read as if it
// were UTC, no zone conversion), plus an offset measured against the time server. Also the daily
// boundary at 04:00 and the period test of dated master entries.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/core/Routine.h"

namespace Lark {

struct DateTime {
  int year = 1970;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

class KTTimeUtil {
 public:
  static constexpr const char* DateFormat = "yyyy-M-d H:mm:ss";

  static int64_t GetNow();
  static int64_t GetUnixTime(const DateTime& t);
  // 0 means now.
  static DateTime GetDateTime(int64_t unix_time);

  static int64_t GetNextDate();
  static int64_t GetNextDate(int64_t now);

  // `server_time` is the server's Unix time in seconds; it must be positive.
  static void InitDiffTimeFromServer(int64_t server_time);
  static int64_t DiffTimeFromServer();
  // Pausing makes the offset stale until the next successful request.
  static void MarkDiffTimeStale();
  static bool IsDiffTimeFixed();
  // Forgets the server offset, as a new process starts without one.
  static void Reset();

  // Reads "yyyy-M-d H:mm:ss"; false when the text does not match.
  static bool ParseDate(std::string_view text, DateTime& out);

  static bool IsDurgingTerm(std::string_view start_date, std::string_view end_date);
  static bool IsDurgingTerm(std::string_view start_date, std::string_view end_date, int64_t now);

  // GET "/api/ast" of the time server (15 s); `after` gets the server's Unix time and the
  // maintenance flag, `failed` any error, including an answer that does not give a positive time.
  // A routine: the request lives as long as it does.
  static plat::Routine GetServerTimeAsync(std::function<void(int64_t, bool)> after,
                                          std::function<void()> failed);
};

}  // namespace Lark
