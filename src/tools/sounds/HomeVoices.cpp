/*
 * Turns a master table's source file into a sorted list of voice resource paths without repeats.
 * The `voice` column is found by its name first, then each row's JSON array is read at that index.
 * The first malformed row ends the call with an error, so a caller gets the whole list or none of
 * it.
 */
#include "tools/sounds/HomeVoices.h"

#include <nlohmann/json.hpp>
#include <set>

#include "outgame/audio/KTAudioManager.h"
#include "platform/res/ResourceSource.h"
#include "tools/master/MasterPacker.h"

namespace Lark::sounds {

plat::Result<std::vector<std::string>> VoicesOfHomeReactions(const std::string& master_file) {
  auto source = tools::ReadMasterSource(master_file);
  if (!source) return plat::Fail(source.error());
  size_t column = source->columns.size();
  for (size_t i = 0; i < source->columns.size(); ++i) {
    if (source->columns[i] == "voice") column = i;
  }
  if (column == source->columns.size()) return plat::Fail(master_file + ": no voice column");
  std::set<std::string> voices;
  for (const auto& text : source->rows_json) {
    auto row = nlohmann::json::parse(text, nullptr, false);
    // The parse above is told not to throw: broken JSON comes back as a discarded value, which
    // is_array() turns away.
    if (!row.is_array() || row.size() <= column || !row[column].is_string()) {
      return plat::Fail(master_file + ": a row without its voice: " + text);
    }
    std::string name = row[column].get<std::string>();
    if (name.empty() || name == "null") continue;
    // A voice is a file name in the voice folder, never a path elsewhere.
    if (name.find('/') != std::string::npos || !plat::res::IsSafeRelativePath(name)) {
      return plat::Fail(master_file + ": '" + name + "' is not a voice name");
    }
    voices.insert(std::string(KTAudioManager::VoicePath) + name);
  }
  return std::vector<std::string>(voices.begin(), voices.end());
}

}  // namespace Lark::sounds
