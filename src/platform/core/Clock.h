// The device's wall clock, injectable so tests and --clock-offset can move it.
#pragma once

#include <cstdint>
#include <memory>

namespace plat {

class DeviceClock {
 public:
  virtual ~DeviceClock() = default;
  // Seconds since the epoch (UTC).
  virtual int64_t NowUtcSeconds() const = 0;
  // Local wall-clock seconds: the local date and time read as if it were UTC.
  // The game compares these directly and never converts zones.
  virtual int64_t NowLocalSeconds() const = 0;
};

// The real clock, shifted by a fixed number of seconds.
class SystemClock final : public DeviceClock {
 public:
  explicit SystemClock(int64_t offset_seconds = 0) : offset_(offset_seconds) {}
  int64_t NowUtcSeconds() const override;
  int64_t NowLocalSeconds() const override;

 private:
  int64_t offset_;
};

// A clock that only moves when told; local time equals UTC plus a fixed zone offset.
class ManualClock final : public DeviceClock {
 public:
  explicit ManualClock(int64_t utc_seconds = 0, int64_t zone_offset = 0)
      : utc_(utc_seconds), zone_(zone_offset) {}
  int64_t NowUtcSeconds() const override { return utc_; }
  int64_t NowLocalSeconds() const override { return utc_ + zone_; }
  void Set(int64_t utc_seconds) { utc_ = utc_seconds; }
  void Advance(int64_t seconds) { utc_ += seconds; }

 private:
  int64_t utc_;
  int64_t zone_;
};

}  // namespace plat
