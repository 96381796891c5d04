/*
 * Turns the tutorial rows into Steps, one row at a time. The constructor shows row 0, an accepted
 * tap shows the next row, and ShowRow builds a fresh Step from the row alone, so nothing carries
 * over from the row before. Hiding is final: no code here clears hidden_, and Tap ignores further
 * taps once it is set.
 */
#include "game/TutorialMessage.h"

#include "game/TutorialService.h"

namespace Lark {
namespace {

// The search resumes behind the inserted value, so a value that contains the key is not replaced
// again. The key must not be empty, or the loop would never end.
void ReplaceAll(std::string& text, const std::string& key, const std::string& value) {
  for (size_t at = text.find(key); at != std::string::npos;
       at = text.find(key, at + value.size())) {
    text.replace(at, key.size(), value);
  }
}

}  // namespace

TutorialMessage::TutorialMessage(std::vector<TutorialEntity> rows, GameContext context,
                                 Layout layout, TutorialService* tutorial)
    : rows_(std::move(rows)), context_(std::move(context)), layout_(layout), tutorial_(tutorial) {
  is_home_ = !rows_.empty() && rows_.front().Type == "Home";
  if (rows_.empty()) {
    hidden_ = true;
  } else {
    ShowRow(0);
  }
}

std::string TutorialMessage::FillText(const std::string& text, const GameContext& context) {
  std::string out = text;
  ReplaceAll(out, "{init_chip_count}", std::to_string(context.IntParam("init_chip_count", 0)));
  ReplaceAll(out, "{scene_consume_chip}",
             std::to_string(context.IntParam("scene_consume_chip", 0)));
  return out;
}

void TutorialMessage::ShowRow(size_t i) {
  index_ = i;
  const TutorialEntity& row = rows_[i];
  Step s;
  s.text = FillText(row.Text, context_);
  s.box_offset_y = row.TextPosY;
  if (row.Type == "Home") {
    if (row.ActiveUI == "StoryButton") {
      s.front = Front::StoryButton;
      s.arrow = ArrowParent::StoryButton;
      // With a button width of 200, an ArrowPosX of 10 gives 10 - 100 = -90.
      s.arrow_x = row.ArrowPosX - layout_.story_button_width / 2;
      s.arrow_y = row.ArrowPosY + layout_.story_button_height / 3;
      if (s.text.empty()) {
        // The player must press the story button itself.
        s.box_visible = false;
        s.taps_advance = false;
        if (tutorial_) tutorial_->ProceedTutorial(TutorialPhase::StorySelect);
      }
    } else if (row.ActiveUI == "CharaInfo") {
      s.front = Front::Footer;
      s.arrow = ArrowParent::CharaStatus;
      s.arrow_x = row.ArrowPosX + 300;
      s.arrow_y = row.ArrowPosY + layout_.chara_status_height / 4;
    } else if (row.ActiveUI == "CharaArrow") {
      s.front = Front::CharaChange;
    }
  } else if (s.text.empty()) {
    // Outside the Home rows an empty text ends the message, even when more rows follow.
    s.hide = true;
    hidden_ = true;
  }
  current_ = std::move(s);
}

TutorialMessage::TapResult TutorialMessage::Tap() {
  if (hidden_) return TapResult::Ignored;
  if (!current_.taps_advance) return TapResult::Ignored;
  if (index_ + 1 >= rows_.size()) {
    hidden_ = true;
    return TapResult::Hide;
  }
  ShowRow(index_ + 1);
  // The new row may have hidden the message itself, so a tap can end it before the last row.
  return hidden_ ? TapResult::Hide : TapResult::Next;
}

}  // namespace Lark
