#include "tools/vnlint/Lint.h"

#include <cstdio>
#include <map>
#include <set>

#include "platform/res/ResourceSource.h"
#include "platform/vn/Scenario.h"
#include "tools/pack/Commands.h"
#include "tools/vnlint/GameCommands.h"

namespace Lark::pack {

namespace {

constexpr const char* kIndex = "index.tsv";

}  // namespace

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
    auto bytes = folder.Read(plat::vn::StripExtension(path), plat::res::AssetType::Text);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
  };
  plat::vn::ScenarioSet set = plat::vn::ReadScenarioSet(kIndex, read, report.problems);
  report.sheets = set.scenario_sheets.size() + set.param_sheets.size();
  if (!report.problems.empty() && report.sheets == 0) return report;

  plat::vn::LoadOutput out = plat::vn::LoadScenario(set, {GameCommandChecker()});
  report.problems.insert(report.problems.end(), out.problems.begin(), out.problems.end());
  const plat::vn::Scenario& scenario = *out.scenario;
  std::set<std::string> labels(scenario.label_names.begin(), scenario.label_names.end());
  const plat::vn::Params& params = scenario.params;
  report.commands = scenario.commands.size();
  report.labels = labels.size();

  for (const auto& label : RequiredLabels()) {
    if (!labels.count(label)) {
      report.problems.push_back({"index.tsv", 0, 0, "", "label '" + label + "' is missing"});
    }
  }
  for (const char* name : {"player_first_name", "player_last_name"}) {
    const plat::vn::ParamDecl* d = params.Find(name);
    if (!d) {
      report.problems.push_back(
          {"index.tsv", 0, 0, "", std::string("parameter '") + name + "' is not declared"});
    } else if (d->type != plat::vn::ParamType::String) {
      report.problems.push_back(
          {"index.tsv", 0, 0, "", std::string("parameter '") + name + "' must be a String"});
    }
  }

  std::set<std::string> named;
  for (const auto& a : scenario.assets) {
    named.insert(a.path + (a.type == plat::res::AssetType::Image ? "\tImage" : "\tAudio"));
  }
  report.assets.assign(named.begin(), named.end());

  if (!options.resource_dirs.empty()) {
    std::vector<plat::res::FolderSource> roots;
    for (const auto& d : options.resource_dirs) roots.emplace_back(d);
    // One finding per missing asset, at its first use, so a missing folder is not 600 lines.
    struct Missing {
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
      bool found = false;
      for (auto& root : roots) found = found || root.Read(a.path, a.type).has_value();
      if (found) {
        present.insert(a.path);
        continue;
      }
      missing[a.path] = {report.problems.size(), 1};
      report.problems.push_back({a.sheet, a.line, a.column_number, plat::vn::ColumnName(a.column),
                                 "asset '" + a.path + "' is not in the resource folder"});
    }
    for (const auto& [path, m] : missing) {
      if (m.uses > 1) {
        report.problems[m.finding].message += " (used " + std::to_string(m.uses) + " times)";
      }
    }
  }
  return report;
}

int RunLint(const std::vector<std::string>& args) {
  LintOptions options;
  bool list_assets = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--list-assets") {
      list_assets = true;
    } else if (args[i] == "--resources" && i + 1 < args.size()) {
      options.resource_dirs.push_back(args[++i]);
    } else if (options.scenario_dir.empty() && args[i].rfind("--", 0) != 0) {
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
  if (list_assets) {
    for (const auto& a : report.assets) std::printf("%s\n", a.c_str());
    return report.problems.empty() ? 0 : 1;
  }
  for (const auto& p : report.problems) std::printf("%s\n", p.ToString().c_str());
  if (options.resource_dirs.empty()) {
    std::printf("note: assets not checked (no --resources given)\n");
  }
  std::printf("%zu sheets, %zu labels, %zu commands, %zu assets checked: %zu problems\n",
              report.sheets, report.labels, report.commands, report.assets_checked,
              report.problems.size());
  return report.problems.empty() ? 0 : 1;
}

}  // namespace Lark::pack
