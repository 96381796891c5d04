/*
 * Turns the sheets of a story into one flat list of commands, in which a label is just an index.
 * ReadScenarioSet reads the index and collects the sheet texts; LoadScenario builds them.
 * Parameter sheets go first because command rows are built against the declared parameters, and
 * jump targets are checked last because a row may jump to a label in a later sheet. A bad row is
 * recorded and skipped, so that one pass can report many problems.
 */
#include "platform/vn/Scenario.h"

#include <map>

#include "platform/vn/BuiltinCommands.h"

namespace plat::vn {

LoadOutput LoadScenario(const ScenarioSet& set, const std::vector<CommandFactory>& factories) {
  LoadOutput out;
  auto scenario = std::make_unique<Scenario>();
  auto& problems = out.problems;
  for (const auto& p : set.param_sheets)
    ParseParamSheet(p.name, p.text, scenario->params, problems);

  std::vector<RowReader::LabelUse> jumps;
  struct LabelPlace {
    std::string sheet;
    int line;
  };
  // Covers all scenario sheets, so a duplicate label can point to the place that already has it.
  std::map<std::string, LabelPlace> label_places;
  Sheet end_sheet;
  Row end_row;
  end_row.cells[0] = "End";

  for (const auto& src : set.scenario_sheets) {
    Sheet sheet = ParseScenarioSheet(src.name, src.text, problems);
    std::string label;
    int text_index = 0;
    for (const Row& row : sheet.rows) {
      const std::string& id = row.Cell(Column::Command);
      if (id.rfind("//", 0) == 0) continue;  // a writer's note
      RowReader reader(sheet, row, scenario->params, problems);
      if (!id.empty() && id[0] == '*') {
        label = id.substr(1);
        if (label.empty()) {
          reader.Fail(Column::Command, "a label row needs a name after '*'");
          continue;
        }
        auto [it, fresh] = label_places.try_emplace(label, LabelPlace{sheet.name, row.line});
        if (!fresh) {
          reader.Fail(Column::Command, "label '" + label + "' is already at " + it->second.sheet +
                                           ":" + std::to_string(it->second.line) +
                                           " (rename one of them)");
          continue;
        }
        // The index of the next command to be added. A label on the last row of a sheet lands on
        // the End command appended below, and two labels in a row share one index.
        scenario->labels[label] = scenario->commands.size();
        scenario->label_names.push_back(label);
        text_index = 0;
        continue;
      }
      std::unique_ptr<Command> cmd;
      if (id.empty()) {
        if (row.Cell(Column::Text).empty()) {
          reader.FailRow(
              "a row with arguments but neither a command nor text (write the command, or the "
              "line's text)");
          continue;
        }
        auto text = CreateTextCommand(reader, scenario->params);
        // Text rows count from 0 under their label, so the fourth under 1_c1_s1 gets "1_c1_s1/3".
        // Before the first label the sheet name stands in, as in "intro:/0", which keeps such
        // lines of two sheets apart. Stored read marks stop matching if this format changes.
        text->read_key =
            (label.empty() ? sheet.name + ":" : label) + "/" + std::to_string(text_index++);
        cmd = std::move(text);
      } else {
        cmd = CreateBuiltinCommand(reader, scenario->params);
        // Empty factories are skipped, since calling an empty std::function throws.
        for (size_t i = 0; !cmd && i < factories.size(); ++i) {
          if (factories[i]) cmd = factories[i](reader);
        }
        if (!cmd) {
          reader.Fail(Column::Command, "unknown command '" + id + "'");
          continue;
        }
      }
      cmd->SetWhere({sheet.name, row.line});
      scenario->commands.push_back(std::move(cmd));
      // Only rows that became commands get here; their jumps wait until the labels of all sheets
      // are known.
      for (auto& l : reader.labels) jumps.push_back(std::move(l));
      for (auto& a : reader.assets) scenario->assets.push_back(std::move(a));
    }
    // The sheets share one command list, so a sheet is closed with an End of its own; without it
    // play would run on from its last row into the next sheet.
    if (!sheet.rows.empty() || sheet.column_number[0] != 0) {
      RowReader reader(end_sheet, end_row, scenario->params, problems);
      auto end = CreateBuiltinCommand(reader, scenario->params);
      int last = sheet.rows.empty() ? 1 : sheet.rows.back().line;
      end->SetWhere({sheet.name, last});
      scenario->commands.push_back(std::move(end));
    }
  }
  for (const auto& j : jumps) {
    if (!scenario->FindLabel(j.label)) {
      problems.push_back({j.sheet, j.line, j.column_number, ColumnName(j.column),
                          "jump to label '" + j.label + "', which no sheet has (add a row '*" +
                              j.label + "', or correct the name)"});
    }
  }
  out.scenario = std::move(scenario);
  return out;
}

ScenarioSet ReadScenarioSet(const std::string& index_path, const TextReader& read,
                            std::vector<Diagnostic>& problems) {
  ScenarioSet set;
  auto index = read(index_path);
  if (!index) {
    problems.push_back({index_path, 0, 0, "", "the scenario index cannot be read"});
    return set;
  }
  std::string folder;
  // "story/index.tsv" gives "story/", which goes before the sheet names; without a slash the
  // folder stays empty.
  if (size_t slash = index_path.rfind('/'); slash != std::string::npos) {
    folder = index_path.substr(0, slash + 1);
  }
  std::vector<int> lines;
  auto rows = SplitTsv(*index, &lines);
  if (rows.empty() || rows[0].size() < 2 || rows[0][0] != "Sheet" || rows[0][1] != "Kind") {
    problems.push_back({index_path, 1, 0, "", "the index needs the header 'Sheet<TAB>Kind'"});
    return set;
  }
  for (size_t r = 1; r < rows.size(); ++r) {
    const auto& row = rows[r];
    if (row.empty() || (row.size() == 1 && row[0].empty())) continue;
    std::string sheet = row[0];
    std::string kind = row.size() > 1 ? row[1] : "";
    if (!res::IsSafeRelativePath(sheet)) {
      problems.push_back({index_path, lines[r], 1, "Sheet", "'" + sheet + "' is not a sheet path"});
      continue;
    }
    if (kind != "Scenario" && kind != "Param") {
      problems.push_back(
          {index_path, lines[r], 2, "Kind", "'" + kind + "' is not Scenario or Param"});
      continue;
    }
    auto text = read(folder + sheet);
    if (!text) {
      problems.push_back({index_path, lines[r], 1, "Sheet", "sheet '" + sheet + "' is missing"});
      continue;
    }
    auto& list = kind == "Param" ? set.param_sheets : set.scenario_sheets;
    list.push_back({sheet, std::move(*text)});
  }
  return set;
}

}  // namespace plat::vn
