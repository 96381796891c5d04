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
// The checked writes of one frame share one renewal, queued after the first of them; a save that
// writes its tables in one transaction renews inside it (RenewWithin), which covers the renewal
// queued by the writes before it.
//
// A mismatch sticks: from then on no renewal runs (not even one queued before it) and every later
// checked write is refused, so the two halves keep disagreeing and the next start sees it too.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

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
  // Queues a renewal on the main-thread queue; it runs after the current operation, once for
  // all the writes that asked for one until then. Main thread only, as every call here.
  void ScheduleRenewal();
  void Renew();
  // Renews inside a transaction the caller has open, ended by `commit` (0 when committed): the
  // key-value store takes the new token and its record, the token row is written into the
  // transaction, and once it committed the record is cleared. When the row or the commit fails
  // the table keeps the old token and the record completes the renewal at the next check; the
  // result is then non-zero and the caller rolls back. Without a token to renew (or after a
  // mismatch) it only commits.
  int RenewWithin(const std::function<int()>& commit);

  int64_t RenewalCount() const { return renewals_; }

 private:
  CachedFn cached_;
  WriteFn write_row_;
  // Records "old:new" with the new key-value token; false (logged) when the store refused.
  bool StoreNext(const std::string& old, const std::string& next);
  void ClearRecord();

  int64_t renewals_ = 0;
  bool failed_ = false;
  bool queued_ = false;  // a renewal waits on the main-thread queue
  bool owed_ = false;    // a checked write since the last renewal
};

}  // namespace Lark
