// The master archive, as the CDN serves it: the zip's first entry unpacked, descrambled, parsed as
// JSON, the tables' lists built and written, all tables in one transaction, into a keyed
// database. A mutated zip rarely passes its CRC, so every input is also parsed as the master text.
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "data/AbstractDAO.h"
#include "data/master/MasterArchive.h"
#include "data/master/MasterDocument.h"

namespace {

Lark::BaseDAO& Dao() {
  static auto context = std::make_shared<Lark::DataContext>(
      Lark::fuzz::ScratchDir() + "/master.db", [] { return std::string("fuzz-master-key"); });
  static Lark::BaseDAO dao(context, Lark::TableKind::Master);
  return dao;
}

void ParseAndWrite(std::string text) {
  auto doc = Lark::master::MasterDocument::Parse(std::move(text));
  if (!doc) return;
  std::vector<Lark::master::TableLists> tables;
  for (size_t i = 0; i < (*doc)->TableCount(); ++i) {
    if ((*doc)->IsEmpty(i)) continue;
    Lark::master::TableLists t;
    t.name = (*doc)->TableName(i);
    auto names = (*doc)->ColumnNames(i);
    auto attrs = (*doc)->ColumnAttributes(i);
    if (!names || !attrs || names->size() != attrs->size()) return;
    auto fields = (*doc)->FieldData(i, names->size());
    if (!fields) return;
    t.columns = std::move(*names);
    t.attributes = std::move(*attrs);
    t.fields = std::move(*fields);
    tables.push_back(std::move(t));
  }
  auto& dao = Dao();
  if (dao.ReplaceTables(tables) != 0) return;
  // Forget them again, so the database stays small over millions of inputs.
  for (const auto& t : tables) {
    dao.TableName = t.name;
    dao.DropTable();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool once = [] {
    Lark::fuzz::Quiet();
    return true;
  }();
  (void)once;
  const auto bytes = Lark::fuzz::Bytes(data, size);
  if (auto entry = Lark::master::FirstEntry(bytes)) {
    if (auto text = Lark::master::ScrambleUtf16(*entry, Lark::fuzz::MasterScramble()))
      ParseAndWrite(std::move(*text));
  }
  ParseAndWrite(std::string(Lark::fuzz::Text(data, size)));
  (void)Lark::master::ScrambleUtf16(Lark::fuzz::Text(data, size), Lark::fuzz::MasterScramble());
  return 0;
}
