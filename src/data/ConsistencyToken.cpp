/*
 * Compares the cached row's token with the stored one and replaces both together. Check may finish
 * a half-done renewal; Renew and RenewWithin share StoreNext and ClearRecord, and differ in that
 * the second must also get the caller's commit through. The store is written before the row, since
 * only that order leaves a record Check can match. Once Check sets failed_, neither path makes a
 * new token.
 */
#include "data/ConsistencyToken.h"

#include "common/KTUtil.h"
#include "data/AbstractDAO.h"
#include "data/PlayerEntities.h"
#include "data/SecureStoreUtility.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/os/Device.h"

namespace Lark {
namespace {

using Define = AbstractDAO::Define;

void QuitApplication() {
  if (auto* dev = plat::os::Current()) {
    dev->Quit();
  } else if (auto* e = plat::Engine::Current()) {
    e->Quit();
  }
}

}  // namespace

bool ConsistencyToken::Check() {
  if (failed_) return false;
  PlayerHashEntity* cached = cached_();
  if (!cached) return true;
  auto store = SecureStoreUtility::Store();
  std::string kv = store.GetString(Define::DB_HASH_TAG).value_or("");
  if (kv == cached->Hash) return true;
  std::string pending = store.GetString(Define::DB_PENDING_TAG).value_or("");
  // With the row at "a" and the store at "b", only the record "a:b" passes; a row at an older "z"
  // would need "z:b" and fails.
  if (!pending.empty() && pending == cached->Hash + ":" + kv) {
    plat::log::Warn("database: completing an interrupted token renewal");
    std::string old = cached->Hash;
    cached->Hash = kv;
    if (write_row_(*cached) == 0) {
      (void)store.SetString(Define::DB_PENDING_TAG, "");
      return true;
    }
    // Back to the old token, so the next check builds the same pair and matches the record again.
    cached->Hash = old;
    plat::log::Error("database: cannot complete the interrupted token renewal");
    return true;  // still the same interrupted renewal; the next check tries again
  }
  plat::log::Error("database: the consistency check failed; the application will end");
  failed_ = true;
  (void)store.SetInt(Define::DB_MISUSE_TAG, 1);
  plat::MainThread::Post([] { QuitApplication(); });
  return false;
}

void ConsistencyToken::ScheduleRenewal() {
  owed_ = true;
  if (queued_) return;
  queued_ = true;
  // The queued task must not keep the token alive; if it is gone by then, the task does nothing.
  std::weak_ptr<ConsistencyToken> weak = weak_from_this();
  plat::MainThread::Post([weak] {
    auto self = weak.lock();
    if (!self) return;
    // Cleared before renewing, so a later write can queue the next task.
    self->queued_ = false;
    // A save that renewed inside its transaction since then already covered these writes.
    if (self->owed_) self->Renew();
  });
}

bool ConsistencyToken::StoreNext(const std::string& old, const std::string& next) {
  auto wrote = SecureStoreUtility::Store().SetStrings(
      {{Define::DB_PENDING_TAG, old + ":" + next}, {Define::DB_HASH_TAG, next}});
  if (!wrote) plat::log::Error("database: cannot store the new token: " + wrote.error());
  return static_cast<bool>(wrote);
}

void ConsistencyToken::ClearRecord() {
  auto cleared = SecureStoreUtility::Store().SetString(Define::DB_PENDING_TAG, "");
  if (!cleared) plat::log::Error("database: cannot clear the token record: " + cleared.error());
}

void ConsistencyToken::Renew() {
  // Cleared even if the renewal then fails; the next checked write asks again.
  owed_ = false;
  // A renewal after a mismatch would make an older copy of the database agree again.
  if (failed_) return;
  PlayerHashEntity* cached = cached_();
  if (!cached) return;
  ++renewals_;
  std::string next = KTUtil::GenerateUserID(3);
  if (!StoreNext(cached->Hash, next)) return;
  cached->Hash = next;
  if (write_row_(*cached) != 0) {
    plat::log::Error("database: cannot write the new token to player_hash_info");
    return;
  }
  ClearRecord();
}

int ConsistencyToken::RenewWithin(const std::function<int()>& commit) {
  PlayerHashEntity* cached = failed_ ? nullptr : cached_();
  if (!cached) return commit();
  ++renewals_;
  const std::string old = cached->Hash;
  const std::string next = KTUtil::GenerateUserID(3);
  // Without the new token stored the tables still go, under the old token in both places.
  if (!StoreNext(old, next)) return commit();
  cached->Hash = next;
  if (write_row_(*cached) != 0) {
    plat::log::Error("database: cannot write the new token to player_hash_info");
    // The caller rolls the row back, so the cached copy must return to the old token too.
    cached->Hash = old;
    return 1;
  }
  if (int rc = commit(); rc != 0) {
    cached->Hash = old;
    return rc;
  }
  // Cleared only after the commit; on the earlier returns a queued renewal still runs.
  owed_ = false;
  ClearRecord();
  return 0;
}

}  // namespace Lark
