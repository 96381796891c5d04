// Pages measured as the message window will break them.
#include <cmath>

#include "platform/ui/World.h"
#include "platform/vn/Params.h"
#include "tools/vnlint/Checks.h"
#include "tools/vnlint/MessageWindow.h"

namespace Lark::pack {

namespace {

using plat::vn::Column;

// The longest name the name popup lets a player keep: five wide letters.
constexpr const char* kLongestName = "ＷＷＷＷＷ";

// Decodes one UTF-8 character and moves `i` past it; `i` must be inside the string. The lead byte
// gives the number of further bytes: E3 81 82 has two, and 3, 1 and 2 join into U+3042. A sequence
// cut off by the end of the string stops there.
char32_t Next(const std::string& s, size_t& i) {
  auto c = static_cast<unsigned char>(s[i]);
  int extra = c < 0x80 ? 0 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
  char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
  for (++i; extra > 0 && i < s.size(); --extra, ++i) {
    cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
  }
  return cp;
}

// Without the game's font: wide letters one em, the rest a little over half.
int EstimatedLines(const std::string& text, const MessageWindow& w) {
  int lines = 1;
  float x = 0;
  for (size_t i = 0; i < text.size();) {
    char32_t cp = Next(text, i);
    if (cp == U'\n') {
      ++lines;
      x = 0;
      continue;
    }
    float adv = w.font_size * (cp >= 0x1100 ? 1.0f : 0.55f);
    // Breaks before the letter that would not fit. At width 646 and font size 32, 20 wide letters
    // take 640 and the 21st starts a new line. The test on x keeps a letter wider than the window
    // from leaving an empty line before it.
    if (x + adv > w.width && x > 0) {
      ++lines;
      x = 0;
    }
    x += adv;
  }
  return lines;
}

}  // namespace

void CheckPages(const std::vector<plat::vn::Sheet>& sheets, const plat::vn::Params& params,
                const MessageWindow& window, plat::ui::TextMeasurer* measurer, Findings& out) {
  // A copy, so the caller's parameters keep their values while pages are measured with the widest
  // names a player can have.
  plat::vn::Params longest = params;
  for (const char* name : {"player_first_name", "player_last_name"}) {
    if (longest.Declared(name)) (void)longest.Set(name, plat::vn::Value::Text(kLongestName));
  }
  const int shows = window.Lines();
  auto lines_of = [&](const std::string& page) {
    if (!measurer) return EstimatedLines(page, window);
    return static_cast<int>(measurer->BreakLines(page, window.font_size, window.width).size());
  };
  for (const auto& sheet : sheets) {
    std::string page, join;
    bool goes_on = false, told = false;
    int rows = 0;
    for (const auto& row : sheet.rows) {
      if (IsNote(row)) continue;
      const std::string& id = row.Cell(Column::Command);
      // A label starts a fresh page. Other commands between two text rows do not: the row is
      // skipped and the page goes on.
      if (!id.empty() && id[0] == '*') goes_on = false;
      if (!id.empty() || row.Cell(Column::Text).empty()) continue;
      std::string text = plat::vn::ExpandText(row.Cell(Column::Text), longest);
      if (goes_on) {
        // `join` still holds what the previous row's control asked for; it is set for the next row
        // only further down.
        page += join + text;
        ++rows;
      } else {
        page = text;
        rows = 1;
        told = false;
      }
      const std::string& ctrl = row.Cell(Column::PageCtrl);
      goes_on = ctrl == "Br" || ctrl == "NoWait";
      join = ctrl == "Br" ? "\n" : "";
      // Measured after each row, so the warning lands on the row that makes the page too long, and
      // `told` keeps it to one per page.
      int needs = lines_of(page);
      if (needs <= shows || told) continue;
      told = true;
      const std::string counts = std::to_string(needs) +
                                 " lines of the message window, which shows " +
                                 std::to_string(shows);
      out.warnings.push_back(
          At(sheet, row, Column::Text,
             rows == 1 ? "this line needs " + counts + " (shorten it, or split it over two rows)"
                       : "with the lines above it on the same page, the page needs " + counts +
                             " (start a new page here: clear 'Br' on the line above)"));
    }
  }
}

}  // namespace Lark::pack
