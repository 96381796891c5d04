// One save of several player tables as one checked transaction: the consistency check once at
// its start, every table written inside it, and the renewed token row with them, so the tables
// and the token reach the database together or not at all.
//
// While one is open, the checked writes of the DAOs on its context run inside it (no check, no
// transaction, no renewal of their own); what should follow only a commit (clearing the access
// marks of what was written) waits for Commit.
#pragma once

#include <functional>
#include <vector>

#include "data/SqlConnection.h"

namespace Lark {

struct DataContext;

class SaveTransaction {
 public:
  explicit SaveTransaction(DataContext& context);
  // Rolls back whatever was not committed.
  ~SaveTransaction();
  SaveTransaction(const SaveTransaction&) = delete;
  SaveTransaction& operator=(const SaveTransaction&) = delete;

  // 0 when the transaction is open. Refused (non-zero) after a failed consistency check.
  int Begin();
  // Renews the token inside the transaction and commits; 0 when the tables and the token were
  // committed. After a failed write nothing is committed.
  int Commit();

  // For the DAOs: a write inside the transaction failed, or succeeded.
  void Wrote(bool ok);
  bool Failed() const { return failed_; }
  void AfterCommit(std::function<void()> f);

 private:
  DataContext& context_;
  sql::Transaction tx_;
  bool open_ = false, failed_ = false, wrote_ = false;
  std::vector<std::function<void()>> after_commit_;
};

}  // namespace Lark
