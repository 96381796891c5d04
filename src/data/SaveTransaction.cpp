#include "data/SaveTransaction.h"

#include <sqlcipher/sqlite3.h>

#include "data/AbstractDAO.h"
#include "data/ConsistencyToken.h"
#include "platform/core/Log.h"

namespace Lark {

SaveTransaction::SaveTransaction(DataContext& context)
    : context_(context), tx_(*context.connection) {}

SaveTransaction::~SaveTransaction() {
  if (context_.save == this) context_.save = nullptr;
}

int SaveTransaction::Begin() {
  if (context_.connection->Acquire() != SQLITE_OK) return 1;
  if (auto& token = context_.token) {
    // The write that finds a mismatch goes on; none after it reaches the database.
    if (token->Failed()) {
      plat::log::Error("database: the save is refused after a failed consistency check");
      return SQLITE_AUTH;
    }
    // An interrupted renewal is completed here, in a transaction of its own.
    token->Check();
  }
  if (tx_.Begin() != SQLITE_OK) return 1;
  open_ = true;
  context_.save = this;
  return 0;
}

void SaveTransaction::Wrote(bool ok) {
  if (ok) {
    wrote_ = true;
  } else {
    failed_ = true;
  }
}

void SaveTransaction::AfterCommit(std::function<void()> f) {
  after_commit_.push_back(std::move(f));
}

int SaveTransaction::Commit() {
  if (!open_ || failed_) return 1;
  auto commit = [this] { return tx_.Commit() == SQLITE_OK ? 0 : 1; };
  // Still inside the save, so the token row goes into this transaction.
  int rc = wrote_ && context_.token ? context_.token->RenewWithin(commit) : commit();
  context_.save = nullptr;
  open_ = false;
  if (rc != 0) return rc;
  for (auto& f : after_commit_) f();
  return 0;
}

}  // namespace Lark
