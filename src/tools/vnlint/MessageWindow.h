// The story's message window as the game lays it out: the text box's size and the text's font
// size and line spacing, read from the story view's template, for measuring pages.
#pragma once

#include <string>
#include <vector>

namespace Lark::pack {

struct MessageWindow {
  // The window of the story view as shipped (Prefabs/Vn/Story on the design screen).
  float width = 646;
  float height = 230;
  float font_size = 32;
  float line_spacing = 1.4f;
  std::string source = "the built-in layout";

  int Lines() const;
  // From the story view's template in the first folder that has it, else the built-in layout.
  static MessageWindow FromFolders(const std::vector<std::string>& folders);
};

}  // namespace Lark::pack
