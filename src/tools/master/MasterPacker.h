// The master-data publisher: table sources (one JSON file per table) become the version and
// game archives the game downloads.
//
// Source file content/master/<table>.json:
//   {"archive": "version" | "game" (default), "columns": [[name, declaration], ...],
//    "rows": [[value, ...], ...]}
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Result.h"

namespace Lark::tools {

struct MasterSource {
  std::string table;
  std::string archive;  // "version" or "game"
  std::vector<std::string> columns;
  std::vector<std::string> declarations;
  std::vector<std::string> rows_json;  // each row as a JSON array text, values in column order
};

plat::Result<MasterSource> ReadMasterSource(const std::string& file);
// The master JSON text ({"gameMaster": {...}}) of the given tables, in the given order.
std::string MasterJson(const std::vector<MasterSource>& tables);
// Scrambles and zips the text as the game expects it.
plat::Result<std::vector<uint8_t>> PackMasterArchive(const std::string& entry_name,
                                                     const std::string& json, uint8_t key);
// Reads every *.json of `source_dir` (in name order) and writes
// `out_dir`/version.json.encrypted.zip and `out_dir`/game.json.encrypted.zip. A table file of
// the same name in one of `override_dirs` (a later one wins) takes the source's place: a
// release that changes a few tables names only those.
plat::Result<void> PackMasterFolder(const std::string& source_dir, const std::string& out_dir,
                                    uint8_t key,
                                    const std::vector<std::string>& override_dirs = {});

int RunMasterCommand(const std::vector<std::string>& args);

}  // namespace Lark::tools
