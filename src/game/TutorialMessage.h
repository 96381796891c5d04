// What the tutorial message box shows for each tutorial row and how taps move through the rows.
// The view (a template under the home screen or the story's choice list) applies each Step to
// its nodes; this class decides the text, where the box and the arrow go, which home objects come
// to the front, and when the message hides.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "data/MasterEntities.h"
#include "game/GameContext.h"

namespace Lark {

class TutorialService;

class TutorialMessage {
 public:
  // Sizes of the home objects the arrow is placed against.
  struct Layout {
    float story_button_width = 0;
    float story_button_height = 0;
    float chara_status_height = 0;
  };
  enum class Front { None, StoryButton, Footer, CharaChange };
  enum class ArrowParent { None, StoryButton, CharaStatus };
  struct Step {
    std::string text;
    float box_offset_y = 0;  // upwards from the box's remembered position
    bool box_visible = true;
    ArrowParent arrow = ArrowParent::None;  // hidden and at 0 when None
    float arrow_x = 0;
    float arrow_y = 0;
    // Brought to sibling index 1000; the other home objects go to index 1, behind the message.
    Front front = Front::None;
    bool taps_advance = true;
    bool hide = false;  // the message hides at once
  };
  enum class TapResult { Ignored, Next, Hide };

  // `rows` in list order; a first row of type "Home" makes this the home screen's message.
  // `tutorial` (may be null) is moved on to StorySelect when the story-button row shows.
  TutorialMessage(std::vector<TutorialEntity> rows, GameContext context, Layout layout,
                  TutorialService* tutorial);

  bool IsHome() const { return is_home_; }
  bool Empty() const { return rows_.empty(); }
  // The step being shown; only valid while !Empty() and not hidden.
  const Step& Current() const { return current_; }
  bool Hidden() const { return hidden_; }
  TapResult Tap();

  // The row's text with "{init_chip_count}" and "{scene_consume_chip}" filled in.
  static std::string FillText(const std::string& text, const GameContext& context);

 private:
  void ShowRow(size_t i);

  std::vector<TutorialEntity> rows_;
  GameContext context_;
  Layout layout_;
  TutorialService* tutorial_;
  bool is_home_ = false;
  size_t index_ = 0;
  bool hidden_ = false;
  Step current_;
};

}  // namespace Lark
