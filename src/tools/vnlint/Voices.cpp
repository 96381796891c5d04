// Voice names against the lines they are on: "{key}_{chapter}{scene}{nn}".
#include <map>
#include <regex>

#include "game/BrotherDefExt.h"
#include "tools/vnlint/Checks.h"

namespace Lark::pack {

namespace {

using plat::vn::Column;

// The speaker column's names of those who have voices.
std::string KeyOfSpeaker(const std::string& speaker) {
  // The brothers are the enum values 1 to 6. The speaker cell must equal the display name exactly,
  // and the enum name then serves as the voice key.
  for (int i = 1; i <= 6; ++i) {
    auto b = static_cast<Lark::BrotherDef>(i);
    if (speaker == Lark::BrotherDefExt::Name(b))
      return std::string(Lark::BrotherDefExt::EnumName(b));
  }
  static const std::map<std::string, std::string> others = {
      {"母", "mother"}, {"ハナエ", "hana"}, {"ゴロンボ", "goro"}};
  auto it = others.find(speaker);
  // An empty key means the speaker is not known here, and CheckVoices then skips the speaker
  // comparison.
  return it == others.end() ? "" : it->second;
}

}  // namespace

// Each row goes through the repeat, speaker and scene checks in that order, and a failed check
// ends the row, so one row gives at most one warning.
void CheckVoices(const std::vector<plat::vn::Sheet>& sheets, Findings& out) {
  // For example, mother_1203 splits into key mother, chapter 1, scene 2 and number 03.
  static const std::regex name_re("([a-z]+)_([0-9])([0-9])([0-9]{2})");
  // Keyed by the full path and kept across sheets, so a reuse in a later sheet is found, while
  // equal file names in different folders do not clash.
  std::map<std::string, std::pair<std::string, int>> first_use;
  for (const auto& sheet : sheets) {
    // Empty again for each sheet: voices above the first recognised label skip the scene check.
    std::optional<Scene> scene;
    for (size_t r = 0; r < sheet.rows.size(); ++r) {
      const auto& row = sheet.rows[r];
      if (IsNote(row)) continue;
      const std::string& id = row.Cell(Column::Command);
      if (!id.empty() && id[0] == '*') {
        const std::string label = id.substr(1);
        if (auto s = SceneOf(label)) {
          scene = s;
        } else if (label == "prologue" || label == "prologue_top") {
          // The prologue counts as chapter 0 scene 0, so a voice there fits as key_00NN.
          scene = Scene{label, 0, 0, 0};
        }
        continue;
      }
      // A Voice command's voice belongs to the line after it.
      Column column = Column::Voice;
      const plat::vn::Row* line = &row;
      if (id == "Voice") {
        column = Column::Arg1;
        line = nullptr;
        // Passes over commands and rows without text. If no line follows, the pointer stays null
        // and only the speaker check is skipped.
        for (size_t n = r + 1; n < sheet.rows.size() && !line; ++n) {
          const auto& next = sheet.rows[n];
          if (next.Cell(Column::Command).empty() && !next.Cell(Column::Text).empty()) line = &next;
        }
      } else if (!id.empty()) {
        continue;
      }
      const std::string& path = row.Cell(column);
      if (path.empty()) continue;
      // Without a slash, npos + 1 wraps to 0 and the whole path is the name.
      const std::string name = path.substr(path.find_last_of('/') + 1);
      auto warn = [&](std::string m) { out.warnings.push_back(At(sheet, row, column, m)); };
      auto [it, fresh] = first_use.try_emplace(path, sheet.name, row.line);
      if (!fresh) {
        warn("voice '" + name + "' is also on " + it->second.first + ":" +
             std::to_string(it->second.second) + " (each voiced line needs its own name)");
        continue;
      }
      std::smatch m;
      // Names of another form carry no key or scene to compare, so they get only the repeat check
      // above.
      if (!std::regex_match(name, m, name_re)) continue;
      const std::string speaker_key = line ? KeyOfSpeaker(line->Arg(1)) : "";
      if (!speaker_key.empty() && speaker_key != m[1].str()) {
        warn("voice '" + name + "' is named for " + m[1].str() + ", but the line is " +
             line->Arg(1) + "'s (name it " + speaker_key + "_" + m[2].str() + m[3].str() +
             m[4].str() + ", or check the speaker)");
        continue;
      }
      if (scene &&
          (std::stoi(m[2].str()) != scene->chapter || std::stoi(m[3].str()) != scene->scene)) {
        warn("voice '" + name + "' is named for chapter " + m[2].str() + " scene " + m[3].str() +
             ", but the line is in " + scene->label + " (name it " + m[1].str() + "_" +
             std::to_string(scene->chapter) + std::to_string(scene->scene) + "NN)");
      }
    }
  }
}

}  // namespace Lark::pack
