// The order rows play in: choices, jumps and the scene a row belongs to.
#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "platform/vn/Params.h"
#include "tools/vnlint/Checks.h"

namespace Lark::pack {

namespace {

using plat::vn::Column;
using plat::vn::Row;
using plat::vn::Sheet;

// Compared with "greater than", so a wait of exactly 60 passes and 61 is told.
constexpr double kLongWait = 60;

// An empty or unreadable cell gives nothing instead of 0, so callers can skip it and not judge a
// number nobody wrote.
std::optional<double> Number(const std::string& cell) {
  auto v = plat::vn::ParseValue(plat::vn::ParamType::Float, cell);
  if (!v || cell.empty()) return std::nullopt;
  return v->AsFloat();
}

// "*a" and "a" both become "a", the form in which CheckLoops keys its labels.
std::string LabelOf(const std::string& cell) {
  return !cell.empty() && cell[0] == '*' ? cell.substr(1) : cell;
}

// One playable row, or the end the engine puts after every sheet (row == nullptr).
struct Step {
  // Holds stops for the player, Ends stops the story, Jumps leads only to its target, Branches to
  // its target or the next row, and GoesOn only to the next row.
  enum Kind { Holds, Ends, Jumps, Branches, GoesOn };
  const Sheet* sheet;
  const Row* row;
  Kind kind;
  std::string target;
};

// Sorts a row by where play can go after it. Commands not named here count as GoesOn, so a new
// game command that holds must be added, or loops through it are told as endless.
Step::Kind KindOf(const Row& row) {
  const std::string& id = row.Cell(Column::Command);
  if (id.empty()) return row.Cell(Column::Text).empty() ? Step::GoesOn : Step::Holds;
  if (id == "Wait") {
    auto s = Number(row.Arg(1));
    // A wait of zero, or one whose number cannot be read, does not count as a stop.
    return s && *s > 0 ? Step::Holds : Step::GoesOn;
  }
  // The game's commands that hold, and the choice.
  if (id == "SelectionEnd" || id == "ShowTitle" || id == "ChangeName" || id == "SelectChara") {
    return Step::Holds;
  }
  if (id == "End") return Step::Ends;
  if (id == "Jump") return Step::Jumps;
  if (id == "If") return Step::Branches;
  return Step::GoesOn;
}

// Options must run without a break up to their SelectionEnd; only notes may stand between. With
// Selection, a line, SelectionEnd, two findings come out: the line closes the group as unfinished,
// and the SelectionEnd then has no options above it.
void CheckChoices(const Sheet& sheet, Findings& out) {
  const Row* open = nullptr;  // the last option of a group not yet closed
  // Call only while open is set: the finding is placed on that row.
  auto unclosed = [&] {
    out.errors.push_back(At(sheet, *open, Column::Command,
                            "the options end without 'SelectionEnd', so they never show (add a "
                            "SelectionEnd row right after the last Selection)"));
    open = nullptr;
  };
  for (const Row& row : sheet.rows) {
    if (IsNote(row)) continue;
    const std::string& id = row.Cell(Column::Command);
    if (id == "Selection") {
      open = &row;
    } else if (id == "SelectionEnd") {
      if (!open) {
        out.errors.push_back(At(sheet, row, Column::Command,
                                "'SelectionEnd' with no options right above it (put the "
                                "Selection rows just before it, or remove it)"));
      }
      open = nullptr;
    } else if (open) {
      unclosed();
    }
  }
  // A group may also be cut off by the end of the sheet.
  if (open) unclosed();
}

void CheckPointsAndWaits(const Sheet& sheet, Findings& out) {
  std::optional<Scene> scene;
  for (const Row& row : sheet.rows) {
    if (IsNote(row)) continue;
    const std::string& id = row.Cell(Column::Command);
    if (!id.empty() && id[0] == '*') {
      // Labels that name no scene keep the current one, as their rows still belong to it. Under
      // "3_c2_s5_yes" the scene is 3_c2_s5, so AddPoint must give 3 and 2.
      if (auto s = SceneOf(id.substr(1))) scene = s;
      continue;
    }
    if (id == "AddPoint" && scene) {
      auto b = Number(row.Arg(1)), c = Number(row.Arg(2));
      const std::string fix = "this is scene " + scene->label + ": write " +
                              std::to_string(scene->brother) + " in Arg1 and " +
                              std::to_string(scene->chapter) + " in Arg2";
      // At most one finding a row: the text for a wrong brother already says what both cells
      // should hold.
      if (b && *b != scene->brother) {
        out.errors.push_back(At(sheet, row, Column::Arg1,
                                "the points go to brother " + row.Arg(1) + " (" + fix + ")"));
      } else if (c && *c != scene->chapter) {
        out.errors.push_back(At(sheet, row, Column::Arg2,
                                "the points go to chapter " + row.Arg(2) + " (" + fix + ")"));
      }
    }
    if (id == "Wait") {
      if (auto s = Number(row.Arg(1)); s && *s > kLongWait) {
        out.warnings.push_back(At(sheet, row, Column::Arg1,
                                  "a wait of " + row.Arg(1) +
                                      " seconds holds the story for over a minute with nothing "
                                      "to read (shorten it; waits are in seconds)"));
      }
    }
  }
}

// Rows from which no line, wait, choice or end can be reached lead into a loop the player cannot
// leave; each such loop is told once, at its first jump.
void CheckLoops(const std::vector<Sheet>& sheets, Findings& out) {
  // The steps of all sheets in one list, so that a jump into another sheet is simply an index.
  std::vector<Step> steps;
  std::map<std::string, size_t> labels;
  for (const Sheet& sheet : sheets) {
    for (const Row& row : sheet.rows) {
      if (IsNote(row)) continue;
      const std::string& id = row.Cell(Column::Command);
      if (!id.empty() && id[0] == '*') {
        // A label takes no step itself; it stands for the index of the step after it. Of two equal
        // labels, emplace keeps the first.
        labels.emplace(id.substr(1), steps.size());
        continue;
      }
      Step::Kind kind = KindOf(row);
      std::string target;
      if (kind == Step::Jumps) target = LabelOf(row.Arg(1));
      if (kind == Step::Branches) target = LabelOf(row.Arg(4));
      steps.push_back({&sheet, &row, kind, target});
    }
    // This closing step gives a last row, or a label with nothing below it, a valid index to lead
    // to, and keeps one sheet from running on into the next.
    steps.push_back({&sheet, nullptr, Step::Ends, ""});
  }
  const size_t n = steps.size();
  std::vector<std::vector<size_t>> next(n), prev(n);
  std::vector<bool> free(n, false);  // reaches something the player sees, or the end
  for (size_t i = 0; i < n; ++i) {
    const Step& s = steps[i];
    if (s.kind == Step::Holds || s.kind == Step::Ends) {
      free[i] = true;
      continue;
    }
    // The following row is added before the jump's target, so for a branch next[i].back() is the
    // target. The walk further down relies on this order.
    if (s.kind == Step::GoesOn || s.kind == Step::Branches) next[i].push_back(i + 1);
    if (s.kind == Step::Jumps || s.kind == Step::Branches) {
      auto it = labels.find(s.target);
      if (it == labels.end()) {
        free[i] = true;  // told as a jump to nowhere when the set loads
        continue;
      }
      next[i].push_back(it->second);
    }
    for (size_t j : next[i]) prev[j].push_back(i);
  }
  // Spreads backwards from the free steps along prev. A branch becomes free when either of its
  // ways is, and each step enters the list at most once.
  std::vector<size_t> work;
  for (size_t i = 0; i < n; ++i) {
    if (free[i]) work.push_back(i);
  }
  while (!work.empty()) {
    size_t j = work.back();
    work.pop_back();
    for (size_t i : prev[j]) {
      if (!free[i]) {
        free[i] = true;
        work.push_back(i);
      }
    }
  }
  // From a stuck row every way leads on into stuck rows; walking on finds the loop.
  std::vector<int> seen(n, 0);  // 0 not yet, 1 on the current walk, 2 done
  for (size_t start = 0; start < n; ++start) {
    if (free[start] || seen[start]) continue;
    std::vector<size_t> walk;
    size_t at = start;
    while (!seen[at]) {
      seen[at] = 1;
      walk.push_back(at);
      // A stuck step has at least one way on, and none to a free step, so back() exists and the
      // walk can end only on a step already seen.
      at = next[at].back();
    }
    // A 1 means the walk has met itself, which is a new loop; a 2 means it ran into steps dealt
    // with by an earlier walk.
    if (seen[at] == 1) {
      size_t first_jump = n;
      // Starts at the step where the loop closes, leaving out the rows that only lead in: for a
      // walk of 4, 5, 6 and back to 5, just 5 and 6 are searched.
      for (auto it = std::find(walk.begin(), walk.end(), at); it != walk.end(); ++it) {
        if (steps[*it].kind != Step::GoesOn) first_jump = std::min(first_jump, *it);
      }
      // GoesOn only moves forward, so a loop holds at least one jump or branch. The row is not
      // null, because only Ends steps lack one and those are free.
      const Step& s = steps[first_jump < n ? first_jump : at];
      out.errors.push_back(At(*s.sheet, *s.row,
                              s.kind == Step::Branches ? Column::Arg4 : Column::Arg1,
                              "this jump goes round to '" + s.target +
                                  "' for ever with no line, wait or choice on the way: the "
                                  "player would be stuck (put a line, a Wait or an End in the "
                                  "loop)"));
    }
    // Marks the lead-in as well as the loop, so that a later start reaching either does not tell
    // the same loop again.
    for (size_t i : walk) seen[i] = 2;
  }
}

// A scene the game starts at a label must stop before the next one: rows run on across a label.
// Scene 1 of a chapter opens with the chapter's title card.
void CheckScenes(const Sheet& sheet, const std::set<std::string>& entries, Findings& out) {
  const Row* last = nullptr;  // the last playable row
  // The label row of a scene 1 still waiting for its ShowTitle.
  const Row* opened = nullptr;
  bool titled = false;
  auto close = [&] {
    if (opened && !titled) {
      out.warnings.push_back(At(sheet, *opened, Column::Command,
                                "scene 1 of a chapter without ShowTitle (add a ShowTitle row "
                                "near its start: the chapter's title card)"));
    }
    opened = nullptr;
  };
  for (const Row& row : sheet.rows) {
    if (IsNote(row)) continue;
    const std::string& id = row.Cell(Column::Command);
    if (!id.empty() && id[0] == '*') {
      const std::string label = id.substr(1);
      // Other labels are places inside a scene, so neither the last row nor the search for a title
      // card is reset.
      if (!entries.count(label)) continue;
      const std::string& before = last ? last->Cell(Column::Command) : "";
      // With no row since the last entry label, or since the top of the sheet, there is nothing to
      // run on. An If above the label is an error, since it can fall through.
      if (last && before != "End" && before != "Jump") {
        out.errors.push_back(At(sheet, row, Column::Command,
                                "the rows above run on into '" + label +
                                    "', so the scene before never ends (add an End row above "
                                    "this label)"));
      }
      close();
      // SceneOf cuts a branch label down to its scene, so comparing the two lets "3_c2_s1" through
      // but not "3_c2_s1_yes".
      if (auto scene = SceneOf(label); scene && scene->scene == 1 && scene->label == label) {
        opened = &row;
        titled = false;
      }
      last = nullptr;
      continue;
    }
    if (id == "ShowTitle") titled = true;
    last = &row;
  }
  // The last scene has no entry label after it to close it.
  close();
}

}  // namespace

// The first three checks look at one sheet at a time; loops need all the sheets at once, since a
// jump may lead from one to another.
void CheckFlow(const std::vector<Sheet>& sheets, const std::set<std::string>& entries,
               Findings& out) {
  for (const Sheet& sheet : sheets) {
    CheckScenes(sheet, entries, out);
    CheckChoices(sheet, out);
    CheckPointsAndWaits(sheet, out);
  }
  CheckLoops(sheets, out);
}

}  // namespace Lark::pack
