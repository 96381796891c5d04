/*
 * Lints a scenario folder from loading to exit status. LintScenarioSet reads and loads the set
 * with the platform's own reader, tests the required labels and the player-name parameters, then
 * parses the sheets again for the row checks on characters, flow, voices, motions and pages. The
 * outcome gathers in one LintReport, which RunLint prints; problems fail the run, warnings do not.
 * The order counts: a row-check error is dropped when its cell is already in the report, so the
 * loader's problems have to be there first.
 */
#include "tools/vnlint/Lint.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <set>
#include <tuple>

#include "platform/res/ResourceSource.h"
#include "platform/vn/BuiltinCommands.h"
#include "platform/vn/Scenario.h"
#include "tools/pack/Commands.h"
#include "tools/vnlint/Checks.h"
#include "tools/vnlint/GameCommands.h"
#include "tools/vnlint/MessageWindow.h"
#include "tools/vnlint/Motions.h"

namespace Lark::pack {

namespace {

constexpr const char* kIndex = "index.tsv";

// Whether an asset the set names is in one of the folders. A character shown with Chara may be
// a picture or a character template (the animated brother).
bool Present(std::vector<plat::res::FolderSource>& roots, const plat::vn::RowReader::AssetUse& a,
             bool character) {
  // Folders are tried in the order given, and the first hit ends the search. The template read is
  // a second chance for characters only, so a background that exists just as a template still
  // counts as missing.
  for (auto& root : roots) {
    if (root.Read(a.path, a.type)) return true;
    if (character && root.Read(a.path, plat::res::AssetType::Template)) return true;
  }
  return false;
}

// Looks up the scenario's asset uses in the folders and appends the missing ones to the report.
// `assets_checked` counts uses, not distinct assets: one picture used three times adds 3.
void CheckAssets(const plat::vn::Scenario& scenario, const std::vector<plat::vn::Sheet>& sheets,
                 const std::vector<std::string>& dirs, LintReport& report) {
  // The rows that show characters, so their pictures may be templates.
  std::set<std::pair<std::string, int>> chara_rows;
  for (const auto& sheet : sheets) {
    for (const auto& row : sheet.rows) {
      if (row.Cell(plat::vn::Column::Command) == "Chara") chara_rows.insert({sheet.name, row.line});
    }
  }
  std::vector<plat::res::FolderSource> roots;
  for (const auto& d : dirs) roots.emplace_back(d);
  // One finding per missing asset, at its first use, so a missing folder is not 600 lines.
  struct Missing {
    // An index into report.problems rather than a pointer, because push_back may move the vector's
    // elements. It stays right as long as problems are only appended while this function runs.
    size_t finding;
    int uses;
  };
  std::map<std::string, Missing> missing;
  std::set<std::string> present;
  for (const auto& a : scenario.assets) {
    ++report.assets_checked;
    if (present.count(a.path)) continue;
    if (auto it = missing.find(a.path); it != missing.end()) {
      ++it->second.uses;
      continue;
    }
    // Sheet name and line together identify the row. Only the Arg2 cell of a Chara row gets the
    // template lookup; other cells of the same row do not.
    bool character = a.column == plat::vn::Column::Arg2 && chara_rows.count({a.sheet, a.line});
    if (Present(roots, a, character)) {
      present.insert(a.path);
      continue;
    }
    // The size is taken before the push_back below, so it is the index the new finding is about to
    // get.
    missing[a.path] = {report.problems.size(), 1};
    report.problems.push_back({a.sheet, a.line, a.column_number, plat::vn::ColumnName(a.column),
                               "asset '" + a.path +
                                   "' is not in the resource folder (check its name against "
                                   "the pictures and sounds in docs/scenario-format.md)"});
  }
  // The number of uses is known only after the whole loop, so the count is added to the messages
  // here. A single use leaves the message as it was.
  for (const auto& [path, m] : missing) {
    if (m.uses > 1) {
      report.problems[m.finding].message += " (used " + std::to_string(m.uses) + " times)";
    }
  }
}

// Edits (insert, delete, change a letter, case aside) from one name to the other.
size_t Distance(const std::string& a, const std::string& b) {
  // tolower is undefined for negative values, and a plain char may be negative for non-ASCII
  // bytes, hence the cast to unsigned char.
  auto lower = [](char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  };
  // One row of the edit table is enough: after step i, row[j] is the distance from the first i
  // letters of `a` to the first j letters of `b`. Before any step it is j, that many inserts.
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    // `diagonal` keeps the previous row's value at j - 1, which the loop is about to overwrite.
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t up = row[j];
      // The cheapest of dropping a letter of `a`, inserting one of `b`, or pairing the two
      // letters, which is free when they match. "Chra" against "Chara" ends at 1, "Charamotion"
      // against "CharaMotion" at 0.
      row[j] = std::min(
          {row[j] + 1, row[j - 1] + 1, diagonal + (lower(a[i - 1]) == lower(b[j - 1]) ? 0 : 1)});
      diagonal = up;
    }
  }
  return row[b.size()];
}

// "unknown command 'Charamotion'" learns which command was meant.
void SuggestCommands(std::vector<plat::vn::Diagnostic>& problems) {
  // Has to match the wording of the loader's message exactly; with other wording the problems pass
  // through without a hint.
  const std::string lead = "unknown command '";
  std::vector<std::string> known;
  for (const auto& c : plat::vn::BuiltinCommandSpecs()) known.push_back(c.name);
  for (const auto& c : GameCommandSpecs()) known.push_back(c.name);
  for (auto& p : problems) {
    // The prefix test comes first, so back() is never called on an empty message.
    if (p.message.rfind(lead, 0) != 0 || p.message.back() != '\'') continue;
    const std::string name = p.message.substr(lead.size(), p.message.size() - lead.size() - 1);
    const std::string* best = nullptr;
    size_t best_distance = 3;  // further off is another word, not a slip
    for (const auto& k : known) {
      size_t d = Distance(name, k);
      // Strictly less, so on a tie the earlier name stays, and the built-in commands come before
      // the game's. `best` points into `known`, which must not change during this loop.
      if (d < best_distance) {
        best = &k;
        best_distance = d;
      }
    }
    p.message += best ? " (did you mean '" + *best + "'?)"
                      : " (the commands are listed in docs/scenario-format.md)";
  }
}

}  // namespace

// Builds 6 * 9 * 5 = 270 scene labels, "1_c1_s1" to "6_c9_s5", plus the two prologue labels: 272
// in all.
std::vector<std::string> RequiredLabels() {
  std::vector<std::string> labels;
  for (int b = 1; b <= 6; ++b) {
    for (int c = 1; c <= 9; ++c) {
      for (int s = 1; s <= 5; ++s) {
        labels.push_back(std::to_string(b) + "_c" + std::to_string(c) + "_s" + std::to_string(s));
      }
    }
  }
  labels.push_back("prologue");
  labels.push_back("prologue_top");
  return labels;
}

LintReport LintScenarioSet(const LintOptions& options) {
  LintReport report;
  plat::res::FolderSource folder(options.scenario_dir);
  auto read = [&](const std::string& path) -> std::optional<std::string> {
    // The folder source takes a name without extension and the type apart, so the extension is cut
    // off first.
    auto bytes = folder.Read(plat::vn::StripExtension(path), plat::res::AssetType::Text);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
  };
  plat::vn::ScenarioSet set = plat::vn::ReadScenarioSet(kIndex, read, report.problems);
  report.sheets = set.scenario_sheets.size() + set.param_sheets.size();
  // Gives up only when no sheet at all was read. With some sheets in hand the checks go on despite
  // the problems, so that one run tells as much as it can.
  if (!report.problems.empty() && report.sheets == 0) return report;

  plat::vn::LoadOutput out = plat::vn::LoadScenario(set, {GameCommandChecker()});
  // Has to run before the copy below, or the report would hold the messages without their hints.
  SuggestCommands(out.problems);
  report.problems.insert(report.problems.end(), out.problems.begin(), out.problems.end());
  const plat::vn::Scenario& scenario = *out.scenario;
  // A set, so a label name that occurs twice counts once in report.labels.
  std::set<std::string> labels(scenario.label_names.begin(), scenario.label_names.end());
  const plat::vn::Params& params = scenario.params;
  report.commands = scenario.commands.size();
  report.labels = labels.size();

  for (const auto& label : RequiredLabels()) {
    if (!labels.count(label)) {
      // Row 0 and column 0 mark a finding about the set as a whole, with no cell to point at.
      report.problems.push_back({"index.tsv", 0, 0, "",
                                 "label '" + label +
                                     "' is missing (the game starts a scene "
                                     "there: add a sheet row '*" +
                                     label + "')"});
    }
  }
  for (const char* name : {"player_first_name", "player_last_name"}) {
    const plat::vn::ParamDecl* d = params.Find(name);
    if (!d) {
      report.problems.push_back({"index.tsv", 0, 0, "",
                                 std::string("parameter '") + name +
                                     "' is not declared (declare it as a String in the "
                                     "parameter sheet)"});
    } else if (d->type != plat::vn::ParamType::String) {
      report.problems.push_back(
          {"index.tsv", 0, 0, "", std::string("parameter '") + name + "' must be a String"});
    }
  }

  // The sheets once more, row by row, for what loading does not look at. Their load problems
  // are already told.
  std::vector<plat::vn::Sheet> sheets;
  for (const auto& src : set.scenario_sheets) {
    std::vector<plat::vn::Diagnostic> ignored;
    sheets.push_back(plat::vn::ParseScenarioSheet(src.name, src.text, ignored));
  }
  Findings findings;
  for (const auto& sheet : sheets) CheckCharacters(sheet, findings);
  const auto required = RequiredLabels();
  const std::set<std::string> entries(required.begin(), required.end());
  CheckFlow(sheets, entries, findings);
  CheckVoices(sheets, findings);
  MotionCatalogue motions = options.resource_dirs.empty()
                                ? MotionCatalogue::FromArtTool()
                                : MotionCatalogue::FromFolders(options.resource_dirs);
  CheckMotions(sheets, motions, entries, findings);
  CheckPages(sheets, params, MessageWindow::FromFolders(options.resource_dirs), options.measurer,
             findings);
  // One finding a cell: what loading told about a cell is the cause of what else is wrong there
  // (a quote never closed holds the tabs of the rows it swallowed).
  std::set<std::tuple<std::string, int, int>> told;
  // Filled once, before the loop: two row-check errors on the same cell are both kept if nothing
  // was told about it earlier. Warnings are not filtered.
  for (const auto& p : report.problems) told.insert({p.sheet, p.row, p.column});
  for (auto& e : findings.errors) {
    if (!told.count({e.sheet, e.row, e.column})) report.problems.push_back(std::move(e));
  }
  report.warnings = std::move(findings.warnings);

  // The set sorts the names and drops repeats. The type is part of the entry, so a path used both
  // as image and as audio is listed twice.
  std::set<std::string> named;
  for (const auto& a : scenario.assets) {
    named.insert(a.path + (a.type == plat::res::AssetType::Image ? "\tImage" : "\tAudio"));
  }
  report.assets.assign(named.begin(), named.end());
  if (!options.resource_dirs.empty()) {
    CheckAssets(scenario, sheets, options.resource_dirs, report);
  }
  return report;
}

int RunLint(const std::vector<std::string>& args) {
  return RunLint(args, nullptr);
}

// Returns 2 for a bad command line, 1 when there are problems and 0 otherwise, with or without
// warnings.
int RunLint(const std::vector<std::string>& args, plat::ui::TextMeasurer* measurer) {
  LintOptions options;
  options.measurer = measurer;
  bool list_assets = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--list-assets") {
      list_assets = true;
    } else if (args[i] == "--resources" && i + 1 < args.size()) {
      // Takes the next argument as the folder. A `--resources` at the very end has none and falls
      // through to the error below.
      options.resource_dirs.push_back(args[++i]);
    } else if (options.scenario_dir.empty() && args[i].rfind("--", 0) != 0) {
      // Only the first bare word is the scenario folder; a second one is refused as unexpected.
      options.scenario_dir = args[i];
    } else {
      std::fprintf(stderr, "lint: unexpected argument '%s'\n", args[i].c_str());
      return 2;
    }
  }
  if (options.scenario_dir.empty()) {
    std::fprintf(stderr,
                 "usage: lark-pack lint SCENARIO_DIR [--resources DIR]... [--list-assets]\n");
    return 2;
  }
  LintReport report = LintScenarioSet(options);
  // Prints the bare list with no findings mixed in, so another program can read it. Problems then
  // show only in the exit status.
  if (list_assets) {
    for (const auto& a : report.assets) std::printf("%s\n", a.c_str());
    return report.problems.empty() ? 0 : 1;
  }
  for (const auto& p : report.problems) std::printf("%s\n", p.ToString().c_str());
  // A copy, so that the prefix does not end up in the report itself.
  for (auto w : report.warnings) {
    w.message = "warning: " + w.message;
    std::printf("%s\n", w.ToString().c_str());
  }
  if (options.resource_dirs.empty()) {
    std::printf(
        "note: assets not checked and motions checked against the art tool's skeletons "
        "(no --resources given)\n");
  }
  if (!measurer) std::printf("note: pages measured roughly (the game's font was not found)\n");
  std::printf(
      "%zu sheets, %zu labels, %zu commands, %zu assets checked: %zu problems, %zu "
      "warnings\n",
      report.sheets, report.labels, report.commands, report.assets_checked, report.problems.size(),
      report.warnings.size());
  return report.problems.empty() ? 0 : 1;
}

}  // namespace Lark::pack
