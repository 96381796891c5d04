// The consistency token that ties the database to the key-value store: after every checked write
// a new token goes to both ("tmp?tag=h" and player_hash_info.hash); at a checked open the two must
// agree, or the database was swapped for another copy and the application ends.
//
// A renewal first records "old:new" under "tmp?tag=p" together with the new key-value token (one
// atomic write), then writes the table, then clears the record. If it was interrupted after the
// key-value write, the check finds exactly that record with the database still at the old token
// and completes the renewal; any other difference, such as an older copy of the database, ends
// the application as before.
//
// A mismatch sticks: from then on no renewal runs (not even one queued before it) and every later
// checked write is refused, so the two halves keep disagreeing and the next start sees it too.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace Lark {

class PlayerHashEntity;

class ConsistencyToken : public std::enable_shared_from_this<ConsistencyToken> {
 public:
  using CachedFn = std::function<PlayerHashEntity*()>;
  using WriteFn = std::function<int(const PlayerHashEntity&)>;

  ConsistencyToken(CachedFn cached, WriteFn write_row)
      : cached_(std::move(cached)), write_row_(std::move(write_row)) {}

  // True when both halves agree (or an interrupted renewal was completed). Otherwise records the
  // misuse and schedules the application's end on the main-thread queue.
  bool Check();
  // A check failed in this process; checked writes are refused from now on.
  bool Failed() const { return failed_; }
  // Queues a renewal on the main-thread queue; it runs after the current operation.
  void ScheduleRenewal();
  void Renew();

  int64_t RenewalCount() const { return renewals_; }

 private:
  CachedFn cached_;
  WriteFn write_row_;
  int64_t renewals_ = 0;
  bool failed_ = false;
};

}  // namespace Lark
