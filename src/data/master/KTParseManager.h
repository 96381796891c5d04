// Turns a downloaded master archive into database tables. The JSON is parsed and each table's
// three lists are built on the worker pool, one after another, while the routine waits and
// frames go on; the tables then go to the table writer, which may write them on a worker too.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/KTDataManagerModel.h"
#include "data/master/MasterDocument.h"
#include "platform/core/Result.h"
#include "platform/core/Routine.h"
#include "platform/core/WorkerPool.h"

namespace Lark {

using DownloadTypes = KTDataManagerModel::DownloadTypes;

// Where parsed tables go: the data layer replaces all the archive's tables (drop, create, insert)
// in one transaction, so a failure leaves every old table as it was and the master is never a
// mix of two versions.
class MasterTableWriter {
 public:
  virtual ~MasterTableWriter() = default;
  virtual plat::Result<void> ReplaceTables(const std::vector<master::TableLists>& tables) = 0;
  // The same as a routine, for a writer that works while frames go on; by default the write
  // above, at once.
  virtual plat::Routine Write(std::vector<master::TableLists> tables, plat::Result<void>* out) {
    *out = ReplaceTables(tables);
    co_return;
  }
};

class KTParseManager {
 public:
  // Called once per parse; a failure means no table was written.
  using OnCompleteRequest = std::function<void(DownloadTypes, const plat::Result<void>&)>;

  // Writes the bytes as "data.zip" under `temp_dir` and returns the unscrambled text of the
  // first entry, or "" when the archive has none.
  static plat::Result<std::string> GetUnzipData(const std::vector<uint8_t>& received,
                                                const std::string& temp_dir);
  static plat::Result<std::string> GetUnzipData(const std::vector<uint8_t>& received,
                                                const std::string& temp_dir, uint8_t key);

  // The same on the worker pool (the key is read here, on the main thread), so a large archive
  // does not hold up a frame.
  static plat::Async<plat::Result<std::string>> GetUnzipDataAsync(std::vector<uint8_t> received,
                                                                  std::string temp_dir);

  // A routine; run it in the owner's runner. The first table that does not parse refuses the
  // whole archive: nothing is written.
  static plat::Routine StartParseData(DownloadTypes type, std::string text,
                                      MasterTableWriter& writer, OnCompleteRequest done);
};

}  // namespace Lark
