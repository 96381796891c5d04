/*
 * Unpacks a received archive into text, and turns such text into table lists for a writer. The
 * unpacking entry points share Unzip, which takes the scrambling value as an argument and so needs
 * no store access on a worker. StartParseData is a coroutine that waits for one pool job at a
 * time: the parse, then names, declarations and rows of each non-empty table. The lists gather in
 * memory and reach the writer in a single call after the last table has succeeded, so an earlier
 * error leaves the writer untouched.
 */
#include "data/master/KTParseManager.h"

#include <filesystem>

#include "data/SecureStoreUtility.h"
#include "data/master/MasterArchive.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/WorkerPool.h"
#include "platform/os/AtomicFile.h"

namespace Lark {

plat::Result<std::string> KTParseManager::GetUnzipData(const std::vector<uint8_t>& received,
                                                       const std::string& temp_dir) {
  const int key = SecureStoreUtility::GetMasterScramble();
  // The range test has to come before the cast: -1 narrowed to uint8_t would become 255 and pass
  // for a real value.
  if (key < 0 || key > 255)
    return plat::Fail("the packaged data file holds no master scrambling value");
  return GetUnzipData(received, temp_dir, static_cast<uint8_t>(key));
}

namespace {

// Pure work without logging, so that it may run on a worker.
plat::Result<std::string> Unzip(const std::vector<uint8_t>& received, const std::string& temp_dir,
                                uint8_t key) {
  // An empty temp_dir means no copy is written; unpacking works from the bytes in memory either
  // way.
  if (!temp_dir.empty()) {
    // Never read back: a failed write costs nothing but the copy.
    (void)plat::os::WriteFileAtomically((std::filesystem::path(temp_dir) / "data.zip").string(),
                                        received);
  }
  auto entry = master::FirstEntry(received);
  if (!entry) return plat::Fail(entry.error());
  // An archive without entries and an entry of zero bytes both end here, as a successful empty
  // string.
  if (entry->empty()) return std::string();
  return master::ScrambleUtf16(*entry, key);
}

}  // namespace

plat::Result<std::string> KTParseManager::GetUnzipData(const std::vector<uint8_t>& received,
                                                       const std::string& temp_dir, uint8_t key) {
  plat::log::Debug("Total bytes: " + std::to_string(received.size()));
  return Unzip(received, temp_dir, key);
}

plat::Async<plat::Result<std::string>> KTParseManager::GetUnzipDataAsync(
    std::vector<uint8_t> received, std::string temp_dir) {
  // Logged here because Unzip does not log, and before the move below empties the vector.
  plat::log::Debug("Total bytes: " + std::to_string(received.size()));
  const int key = SecureStoreUtility::GetMasterScramble();
  // Behind a shared_ptr, a copy of the closure copies a pointer and not the whole archive.
  auto bytes = std::make_shared<std::vector<uint8_t>>(std::move(received));
  auto* engine = plat::Engine::Current();
  if (!engine) {
    return plat::Async<plat::Result<std::string>>::Done(
        plat::Fail("the master data cannot be unpacked without an engine to run on"));
  }
  return engine->Workers().Run([bytes, temp_dir, key]() -> plat::Result<std::string> {
    if (key < 0 || key > 255)
      return plat::Fail("the packaged data file holds no master scrambling value");
    return Unzip(*bytes, temp_dir, static_cast<uint8_t>(key));
  });
}

namespace {

// The work handed to the pool is built outside the coroutine body: lambdas inside a co_await
// expression are miscompiled by GCC 12.
using Doc = std::shared_ptr<const master::MasterDocument>;
using DocResult = plat::Result<Doc>;
using Names = plat::Result<std::vector<std::string>>;
using Fields = plat::Result<master::FieldColumns>;

plat::Async<DocResult> ParseOnPool(plat::WorkerPool& pool, std::string text) {
  // The job moves the string out of the shared holder, so the closure can do its work only once.
  return pool.Run([t = std::make_shared<std::string>(std::move(text))]() -> DocResult {
    auto d = master::MasterDocument::Parse(std::move(*t));
    if (!d) return plat::Fail(d.error());
    return Doc(std::move(*d));
  });
}

plat::Async<Names> NamesOnPool(plat::WorkerPool& pool, Doc doc, size_t i) {
  // Capturing doc by value keeps the parsed document alive as long as the job exists, whatever
  // happens to the routine that waits for it.
  return pool.Run([doc, i] { return doc->ColumnNames(i); });
}

plat::Async<Names> AttributesOnPool(plat::WorkerPool& pool, Doc doc, size_t i) {
  return pool.Run([doc, i] { return doc->ColumnAttributes(i); });
}

// The parsed document (and the text it holds) goes on a worker: unmapping that much memory takes
// a frame's time.
void ReleaseOnPool(plat::WorkerPool& pool, Doc doc) {
  (void)pool.Run([doc = std::move(doc)]() mutable {
    // The explicit reset drops this reference while the job runs instead of whenever the closure
    // is destroyed; it needs the lambda to be mutable.
    doc.reset();
    return true;
  });
}

plat::Async<Fields> FieldsOnPool(plat::WorkerPool& pool, Doc doc, size_t i, size_t columns) {
  return pool.Run([doc, i, columns] { return doc->FieldData(i, columns); });
}

}  // namespace

// The writer is held by reference across every suspension, so its owner must keep it alive until
// the routine ends. The other arguments live in the coroutine frame.
plat::Routine KTParseManager::StartParseData(DownloadTypes type, std::string text,
                                             MasterTableWriter& writer, OnCompleteRequest done) {
  auto* engine = plat::Engine::Current();
  if (!engine) {
    const std::string why = "the master data cannot be parsed without an engine to run on";
    plat::log::Error(why);
    if (done) done(type, plat::Fail(why));
    co_return;
  }
  auto& workers = engine->Workers();
  auto parse_job = ParseOnPool(workers, std::move(text));
  DocResult parsed = co_await parse_job;
  if (!parsed) {
    plat::log::Error(parsed.error());
    if (done) done(type, plat::Fail(parsed.error()));
    co_return;
  }
  Doc doc = std::move(*parsed);

  // Returns void, which lets "co_return fail(...)" log, report and leave in one statement.
  auto fail = [&](const std::string& m) {
    plat::log::Error(m);
    if (done) done(type, plat::Fail(m));
  };
  std::vector<master::TableLists> tables;
  for (size_t i = 0; i < doc->TableCount(); ++i) {
    if (doc->IsEmpty(i)) continue;
    master::TableLists lists;
    lists.name = doc->TableName(i);
    auto names_job = NamesOnPool(workers, doc, i);
    Names names = co_await names_job;
    if (!names) co_return fail(names.error());
    auto attrs_job = AttributesOnPool(workers, doc, i);
    Names attrs = co_await attrs_job;
    if (!attrs) co_return fail(attrs.error());
    // Names and declarations are paired by position, so 5 names with 4 declarations would leave a
    // column without its declaration.
    if (attrs->size() != names->size()) {
      co_return fail("master table '" + lists.name + "' has " + std::to_string(names->size()) +
                     " column names and " + std::to_string(attrs->size()) + " declarations");
    }
    // Taken before names is moved from below; FieldData requires exactly this many values in each
    // row.
    const size_t columns = names->size();
    auto fields_job = FieldsOnPool(workers, doc, i, columns);
    Fields fields = co_await fields_job;
    if (!fields) co_return fail(fields.error());
    lists.columns = std::move(*names);
    lists.attributes = std::move(*attrs);
    lists.fields = std::move(*fields);
    tables.push_back(std::move(lists));
  }
  // The lists hold their own copies of all names and values, so the document can go before the
  // write begins.
  ReleaseOnPool(workers, std::move(doc));
  // Lives in the coroutine frame, so the pointer given to the writer stays valid while this
  // routine is suspended.
  plat::Result<void> wrote;
  co_await writer.Write(std::move(tables), &wrote);
  if (!wrote) co_return fail("the master tables were not written: " + wrote.error());
  if (done) done(type, plat::Result<void>());
}

}  // namespace Lark
