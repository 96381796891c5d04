/*
 * Parses the master JSON once and then answers questions about single tables by index. Parse
 * collects a name and an array handle for each table, and refuses the document when its outline is
 * wrong. ColumnNames and ColumnAttributes read the first two elements of a table through
 * HeaderRow, and FieldData turns the remaining ones into column lists. Values become text in
 * ValueText, and the results are copies that do not depend on the document.
 */
#include "data/master/MasterDocument.h"

#include <simdjson.h>

#include <charconv>
#include <cstdio>

namespace Lark::master {

namespace dom = simdjson::dom;

// The array handles point into storage owned by parser, so it must live as long as they do and
// must not parse again. names and tables run in parallel: index i means the same table in both.
struct MasterDocument::Impl {
  simdjson::padded_string text;
  dom::parser parser;
  std::vector<std::string> names;
  std::vector<dom::array> tables;
};

namespace {

// A value as the database layer binds it: strings as they are, numbers in decimal with a point,
// booleans as "True"/"False". Null and nested values have no text form.
bool ValueText(dom::element v, std::string& out) {
  switch (v.type()) {
    case dom::element_type::STRING: {
      // value_unsafe skips the error check, which is fine here because the case label has already
      // settled the type.
      std::string_view s = v.get_string().value_unsafe();
      out.assign(s.data(), s.size());
      return true;
    }
    case dom::element_type::INT64: {
      // The longest value, -9223372036854775808, takes 20 characters. to_chars writes no
      // terminator, so r.ptr marks the end.
      char buf[24];
      auto r = std::to_chars(buf, buf + sizeof buf, v.get_int64().value_unsafe());
      out.assign(buf, r.ptr);
      return true;
    }
    // simdjson reports this type only for integers too large for int64_t.
    case dom::element_type::UINT64: {
      char buf[24];
      auto r = std::to_chars(buf, buf + sizeof buf, v.get_uint64().value_unsafe());
      out.assign(buf, r.ptr);
      return true;
    }
    case dom::element_type::DOUBLE: {
      char buf[32];
      // Gives the shortest text that reads back as the same double, whatever the locale: 0.10
      // becomes "0.1" and 2.0 becomes "2".
      auto r = std::to_chars(buf, buf + sizeof buf, v.get_double().value_unsafe());
      out.assign(buf, r.ptr);
      return true;
    }
    case dom::element_type::BOOL:
      out = v.get_bool().value_unsafe() ? "True" : "False";
      return true;
    // Null, arrays and objects end here with out unchanged; KindName words the message for them.
    default:
      return false;
  }
}

const char* KindName(dom::element_type t) {
  switch (t) {
    case dom::element_type::NULL_VALUE:
      return "null";
    case dom::element_type::ARRAY:
      return "an array";
    case dom::element_type::OBJECT:
      return "an object";
    default:
      return "a value";
  }
}

// Returns the member values of the header object and ignores its keys: {"a":"id","b":"name"} gives
// "id", "name". The order of the text is kept, as it decides which column each row value belongs
// to.
plat::Result<std::vector<std::string>> HeaderRow(const std::string& table, dom::array a,
                                                 size_t index, const char* what) {
  if (a.size() < 2)
    return plat::Fail("master table '" + table + "' has fewer than two header elements");
  dom::object o;
  if (a.at(index).get(o) != simdjson::SUCCESS)
    return plat::Fail("master table '" + table + "': " + what + " are not an object");
  std::vector<std::string> out;
  out.reserve(o.size());
  for (auto field : o) {
    std::string s;
    // The type is tested first because ValueText alone would also accept numbers and booleans.
    if (field.value.type() != dom::element_type::STRING || !ValueText(field.value, s))
      return plat::Fail("master table '" + table + "': a " + what + " entry is not text");
    out.push_back(std::move(s));
  }
  if (out.empty()) return plat::Fail("master table '" + table + "' has no columns");
  return out;
}

}  // namespace

MasterDocument::MasterDocument() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr can delete Impl only where that type is complete.
MasterDocument::~MasterDocument() = default;

plat::Result<std::unique_ptr<MasterDocument>> MasterDocument::Parse(std::string text) {
  std::unique_ptr<MasterDocument> doc(new MasterDocument());
  auto& m = *doc->impl_;
  // Makes a copy with the spare bytes that simdjson may read beyond the end of its input.
  m.text = simdjson::padded_string(text);
  text.clear();
  dom::element root;
  if (auto e = m.parser.parse(m.text).get(root); e != simdjson::SUCCESS)
    return plat::Fail(std::string("master data is not JSON: ") + simdjson::error_message(e));
  dom::object game;
  // A root that is not an object fails this lookup as well and gets the same message.
  if (root["gameMaster"].get(game) != simdjson::SUCCESS)
    return plat::Fail("master data has no \"gameMaster\" object");
  for (auto field : game) {
    dom::array a;
    std::string name(field.key);
    if (field.value.get(a) != simdjson::SUCCESS)
      return plat::Fail("master table '" + name + "' is not an array");
    // Zero elements are allowed and mean an empty table; a single one would be names without
    // declarations.
    if (a.size() == 1)
      return plat::Fail("master table '" + name + "' has fewer than two header elements");
    m.names.push_back(std::move(name));
    m.tables.push_back(a);
  }
  // Only the pointer moves; Impl stays where it is, so the stored handles remain valid.
  return doc;
}

size_t MasterDocument::TableCount() const {
  return impl_->tables.size();
}

const std::string& MasterDocument::TableName(size_t i) const {
  // at() throws std::out_of_range when i is not below TableCount().
  return impl_->names.at(i);
}

bool MasterDocument::IsEmpty(size_t i) const {
  return impl_->tables.at(i).size() == 0;
}

plat::Result<std::vector<std::string>> MasterDocument::ColumnNames(size_t i) const {
  return HeaderRow(impl_->names.at(i), impl_->tables.at(i), 0, "column names");
}

plat::Result<std::vector<std::string>> MasterDocument::ColumnAttributes(size_t i) const {
  return HeaderRow(impl_->names.at(i), impl_->tables.at(i), 1, "column declarations");
}

// Fills one list per column, walking the rows in order, so entry r of each list belongs to row r.
// Any bad row fails the whole table, and partly filled lists are never returned.
plat::Result<FieldColumns> MasterDocument::FieldData(size_t i, size_t columns) const {
  const std::string& table = impl_->names.at(i);
  dom::array a = impl_->tables.at(i);
  const size_t total = a.size();
  // Five elements mean three rows. The test keeps the unsigned subtraction from wrapping when
  // there are fewer than two.
  const size_t rows = total >= 2 ? total - 2 : 0;
  FieldColumns out(columns);
  for (auto& c : out) c.reserve(rows);
  size_t index = 0;
  for (dom::element row : a) {
    if (index++ < 2) continue;
    // index has already been advanced: the third element is tested as 2, leaves index at 3 and
    // becomes row 0. Messages count rows from 1.
    const size_t r = index - 3;
    dom::object o;
    if (row.get(o) != simdjson::SUCCESS)
      return plat::Fail("master table '" + table + "': row " + std::to_string(r + 1) +
                        " is not an object");
    size_t c = 0;
    for (auto field : o) {
      // Stops before out[c] would run past the last column; the count check below then reports the
      // surplus.
      if (c >= columns) break;
      std::string text;
      if (!ValueText(field.value, text))
        return plat::Fail("master table '" + table + "': row " + std::to_string(r + 1) +
                          ", column " + std::to_string(c + 1) + " is " +
                          KindName(field.value.type()));
      out[c].emplace_back(std::move(text));
      ++c;
    }
    // Checked after the values, so a null in a row is reported before a wrong width. Four values
    // for three columns fail, and so do two, which would leave the lists uneven.
    const size_t count = o.size();
    if (count != columns)
      return plat::Fail("master table '" + table + "': row " + std::to_string(r + 1) + " has " +
                        std::to_string(count) + " values for " + std::to_string(columns) +
                        " columns");
  }
  return out;
}

}  // namespace Lark::master
