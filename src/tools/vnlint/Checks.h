// The linter's checks over the parsed sheets, beyond what loading a set already refuses: what
// writers get wrong that the engine would play without a word (a choice that never shows, a
// loop with nothing to read, a motion the brother's skeleton lacks, a page that overflows).
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vn/Sheet.h"

namespace plat::ui {
class TextMeasurer;
}
namespace plat::vn {
class Params;
}

namespace Lark::pack {

class MotionCatalogue;
struct MessageWindow;

struct Findings {
  std::vector<plat::vn::Diagnostic> errors;
  std::vector<plat::vn::Diagnostic> warnings;  // told, but they do not fail the run
};

// A finding at a cell of a row, placed by the sheet's header.
plat::vn::Diagnostic At(const plat::vn::Sheet& sheet, const plat::vn::Row& row,
                        plat::vn::Column column, std::string message);

// Bytes that are not UTF-8 (a sheet saved as Shift-JIS is told as such), tabs and control
// characters inside cells, full-width spaces around commands and arguments.
void CheckCharacters(const plat::vn::Sheet& sheet, Findings& out);

// Scenes (the labels in `entries`, where the game starts playing) that run on into the next,
// options without their SelectionEnd and SelectionEnd without options, loops of jumps that reach
// no line, wait or choice, points given to another scene than the one they are in; as warnings,
// a chapter's scene 1 without its title card and waits over a minute.
void CheckFlow(const std::vector<plat::vn::Sheet>& sheets, const std::set<std::string>& entries,
               Findings& out);

// Every CharaMotion against the skeleton of the character it names, who must be on screen as
// an animated character. `entries` are the labels the game starts playing at.
void CheckMotions(const std::vector<plat::vn::Sheet>& sheets, const MotionCatalogue& motions,
                  const std::set<std::string>& entries, Findings& out);

// Pages that need more lines than the message window shows, in the game's font (warnings).
// The player's names are measured at their longest.
void CheckPages(const std::vector<plat::vn::Sheet>& sheets, const plat::vn::Params& params,
                const MessageWindow& window, plat::ui::TextMeasurer* measurer, Findings& out);

// True for a comment row ("// …"), which the engine skips.
bool IsNote(const plat::vn::Row& row);

// "3_c2_s5" and the labels of its branches ("3_c2_s5_yes") name the brother, chapter and scene.
struct Scene {
  std::string label;
  int brother = 0, chapter = 0, scene = 0;
};
std::optional<Scene> SceneOf(const std::string& label);

// Voices named after another speaker or another scene than the line's, and one voice on two
// lines (warnings: the placeholder plays, but the recording would go to the wrong line).
void CheckVoices(const std::vector<plat::vn::Sheet>& sheets, Findings& out);

}  // namespace Lark::pack
