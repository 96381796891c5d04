/*
 * Turns table source files into two scrambled, zipped JSON archives. PackMasterFolder picks one
 * file per table name, ReadMasterSource checks and loads each, and the tables are split by the
 * archive they name. MasterJson then builds one text per archive, which PackMasterArchive
 * scrambles before zipping. Sources are read and checked before the first archive is written, so a
 * bad table leaves the output folder as it was. The command functions at the end parse arguments
 * and map the outcome to an exit code.
 */
#include "tools/master/MasterPacker.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "data/master/MasterArchive.h"
#include "lark/PackKeys.h"
#include "tools/pack/Commands.h"

namespace Lark::tools {

namespace fs = std::filesystem;
using ojson = nlohmann::ordered_json;

// Checks the shape here so that MasterJson can index without tests: columns and declarations have
// equal length, and each row has one plain value per column. Null, arrays and objects are refused
// as values. A file without "rows" is a valid empty table.
plat::Result<MasterSource> ReadMasterSource(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return plat::Fail("cannot read " + file);
  std::stringstream ss;
  ss << in.rdbuf();
  auto j = ojson::parse(ss.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) return plat::Fail(file + ": not a JSON object");
  MasterSource s;
  // The table is named by its file: "item.json" gives "item". Nothing inside the file can change
  // that.
  s.table = fs::path(file).stem().string();
  s.archive = j.value("archive", std::string("game"));
  if (s.archive != "game" && s.archive != "version")
    return plat::Fail(file + ": \"archive\" must be \"game\" or \"version\"");
  auto cols = j.find("columns");
  if (cols == j.end() || !cols->is_array() || cols->empty())
    return plat::Fail(file + ": \"columns\" must be a non-empty array");
  for (auto& c : *cols) {
    if (!c.is_array() || c.size() != 2 || !c[0].is_string() || !c[1].is_string())
      return plat::Fail(file + ": each column is [name, declaration]");
    s.columns.push_back(c[0].get<std::string>());
    s.declarations.push_back(c[1].get<std::string>());
  }
  auto rows = j.find("rows");
  if (rows != j.end()) {
    if (!rows->is_array()) return plat::Fail(file + ": \"rows\" must be an array");
    size_t n = 0;
    for (auto& r : *rows) {
      // Rows are counted from 1 in the error messages.
      ++n;
      if (!r.is_array() || r.size() != s.columns.size())
        return plat::Fail(file + ": row " + std::to_string(n) + " must hold " +
                          std::to_string(s.columns.size()) + " values");
      for (auto& v : r)
        if (!(v.is_string() || v.is_number() || v.is_boolean()))
          return plat::Fail(file + ": row " + std::to_string(n) +
                            " holds a value that is not text, a number or a boolean");
      // Kept as text, so a large table does not stay in memory as JSON nodes.
      s.rows_json.push_back(r.dump());
    }
  }
  return s;
}

// Each table becomes an array: column names by index, declarations by index, then one object per
// row. Table "t" with columns a and b, declarations d and e and the row [1,"x"] gives
// "t":[{"0":"a","1":"b"},{"0":"d","1":"e"},{"a":1,"b":"x"}].
std::string MasterJson(const std::vector<MasterSource>& tables) {
  // Written by hand so that 100,000-row tables do not go through a DOM twice.
  std::string out = "{\"gameMaster\":{";
  bool first_table = true;
  for (const auto& t : tables) {
    if (!first_table) out += ',';
    first_table = false;
    out += ojson(t.table).dump();
    out += ":[";
    // The ordered JSON type keeps insertion order; a sorted one would put "10" before "2".
    ojson names = ojson::object(), decls = ojson::object();
    for (size_t i = 0; i < t.columns.size(); ++i) {
      names[std::to_string(i)] = t.columns[i];
      decls[std::to_string(i)] = t.declarations[i];
    }
    out += names.dump();
    out += ',';
    out += decls.dump();
    std::vector<std::string> keys;
    // Names are quoted and escaped once per table, not again for each row.
    for (const auto& c : t.columns) keys.push_back(ojson(c).dump());
    for (const auto& row : t.rows_json) {
      auto values = ojson::parse(row);
      out += ",{";
      for (size_t i = 0; i < values.size(); ++i) {
        if (i) out += ',';
        out += keys[i];
        out += ':';
        out += values[i].dump();
      }
      out += '}';
    }
    out += ']';
  }
  out += "}}";
  return out;
}

plat::Result<std::vector<uint8_t>> PackMasterArchive(const std::string& entry_name,
                                                     const std::string& json, uint8_t key) {
  // Scrambling comes before zipping, so the archive itself opens as a normal zip and only its
  // entry is scrambled.
  auto scrambled = Lark::master::ScrambleUtf16(json, key);
  if (!scrambled) return plat::Fail(scrambled.error());
  return Lark::master::ZipOneEntry(entry_name, *scrambled);
}

plat::Result<void> PackMasterFolder(const std::string& source_dir, const std::string& out_dir,
                                    uint8_t key, const std::vector<std::string>& override_dirs) {
  // Table name → file, in name order.
  std::map<std::string, std::string> by_table;
  std::error_code ec;
  std::vector<std::string> dirs = {source_dir};
  dirs.insert(dirs.end(), override_dirs.begin(), override_dirs.end());
  for (size_t d = 0; d < dirs.size(); ++d) {
    for (auto& e : fs::directory_iterator(dirs[d], ec)) {
      if (!e.is_regular_file() || e.path().extension() != ".json") continue;
      const std::string table = e.path().stem().string();
      // Index 0 is the source folder, so only overrides are held to this: one may replace a table
      // but not add one, which turns a mistyped file name into an error.
      if (d > 0 && !by_table.count(table))
        return plat::Fail(e.path().string() + ": the source has no table " + table + " to replace");
      // A later folder overwrites the path found earlier. The whole file is replaced; rows of the
      // two are not merged.
      by_table[table] = e.path().string();
    }
    if (ec) return plat::Fail("cannot list " + dirs[d] + ": " + ec.message());
  }
  std::vector<std::string> files;
  for (const auto& [table, file] : by_table) files.push_back(file);
  std::vector<MasterSource> version, game;
  for (const auto& f : files) {
    auto s = ReadMasterSource(f);
    if (!s) return plat::Fail(s.error());
    (s->archive == "version" ? version : game).push_back(std::move(*s));
  }
  // The table must be in the version archive; a version_info that leaves out "archive" defaults to
  // "game" and fails here.
  if (std::none_of(version.begin(), version.end(),
                   [](const MasterSource& s) { return s.table == "version_info"; }))
    return plat::Fail(source_dir + ": version_info.json with \"archive\": \"version\" is missing");
  fs::create_directories(out_dir, ec);
  // Both archives are written even if no table names "game"; that one then holds
  // {"gameMaster":{}}.
  for (auto [name, tables] : {std::pair{"version", &version}, std::pair{"game", &game}}) {
    auto zip = PackMasterArchive(std::string(name) + ".json", MasterJson(*tables), key);
    if (!zip) return plat::Fail(zip.error());
    fs::path out = fs::path(out_dir) / (std::string(name) + ".json.encrypted.zip");
    // Written under a ".part" name and renamed when complete, so a failed write does not damage an
    // archive already there.
    fs::path tmp = out;
    tmp += ".part";
    {
      std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
      f.write(reinterpret_cast<const char*>(zip->data()),
              static_cast<std::streamsize>(zip->size()));
      if (!f) return plat::Fail("cannot write " + tmp.string());
    }
    fs::rename(tmp, out, ec);
    if (ec) return plat::Fail("cannot write " + out.string() + ": " + ec.message());
  }
  return {};
}

// Returns 0 on success, 1 when packing fails and 2 for bad arguments.
int RunMasterCommand(const std::vector<std::string>& argv) {
  std::string src, out;
  std::vector<std::string> overrides;
  int key = Lark::pack_keys::kMasterScramble;
  const size_t argc = argv.size();
  for (size_t i = 0; i < argc; ++i) {
    const std::string& a = argv[i];
    // Takes the following argument as the option's value. For an option that comes last it returns
    // false, so the loop falls through to the usage text.
    auto next = [&](std::string& v) {
      if (i + 1 >= argc) return false;
      v = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--source" && next(src)) continue;
    if (a == "--out" && next(out)) continue;
    if (a == "--override" && next(v)) {
      overrides.push_back(v);
      continue;
    }
    if (a == "--key" && next(v)) {
      char* end = nullptr;
      long k = std::strtol(v.c_str(), &end, 10);
      // The whole value must be a number: "12x" stops at the x and is refused, as are -1 and 256,
      // which would not fit the uint8_t cast below.
      if (!end || *end || k < 0 || k > 255) {
        std::cerr << "lark-pack master: --key takes 0..255\n";
        return 2;
      }
      key = static_cast<int>(k);
      continue;
    }
    std::cerr
        << "usage: lark-pack master --source DIR --out DIR [--override DIR]... [--key 0..255]\n";
    return 2;
  }
  if (src.empty() || out.empty()) {
    std::cerr
        << "usage: lark-pack master --source DIR --out DIR [--override DIR]... [--key 0..255]\n";
    return 2;
  }
  auto r = PackMasterFolder(src, out, static_cast<uint8_t>(key), overrides);
  if (!r) {
    std::cerr << "lark-pack master: " << r.error() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace Lark::tools

namespace Lark::pack {

int MasterCommand(const std::vector<std::string>& args) {
  return Lark::tools::RunMasterCommand(args);
}

}  // namespace Lark::pack
