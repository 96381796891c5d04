/*
 * Reads the system time and shifts it by the offset.
 */
#include "platform/core/Clock.h"

#include <ctime>

namespace plat {

int64_t SystemClock::NowUtcSeconds() const {
  return static_cast<int64_t>(std::time(nullptr)) + offset_;
}

int64_t SystemClock::NowLocalSeconds() const {
  std::time_t now = static_cast<std::time_t>(NowUtcSeconds());
  std::tm local{};
  localtime_r(&now, &local);
  // UTC 1000 in a zone 3600 seconds ahead gives 4600.
  return static_cast<int64_t>(now) + local.tm_gmtoff;
}

}  // namespace plat
