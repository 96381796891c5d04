/*
 * Keeps a name field to acceptable text. The end of an edit triggers Check, which strips control
 * characters, tests the rest, and writes either the shortened text or the last accepted one back
 * to the field.
 */
#include "story/InputFilter.h"

#include <algorithm>

#include "data/KTDataManager.h"
#include "game/StoryDefs.h"
#include "platform/ui/Components.h"

namespace Lark {

// The field's listener holds this object's address, so the filter must live as long as the field
// can report edits.
InputFilter::InputFilter(plat::ui::InputField& field, std::function<void()> caution,
                         const std::vector<NgWordEntity>* words)
    : field_(field), caution_(std::move(caution)), words_(words), last_accepted_(field.GetText()) {
  field_.on_end_edit.AddListener([this](const std::string& text) { Check(text); });
}

const std::vector<NgWordEntity>& InputFilter::Words() const {
  return words_ ? *words_ : KD::M().NgWordList;
}

bool InputFilter::IsRefused(const std::string& text, const std::vector<NgWordEntity>& words) {
  for (const auto& w : words) {
    // An empty word would be found in any text and refuse every name.
    if (w.Word.empty()) continue;
    if (w.Type == ToInt(WordMatchType::Perfect) && text == w.Word) return true;
    if (w.Type == ToInt(WordMatchType::Partial) && text.find(w.Word) != std::string::npos) {
      return true;
    }
  }
  return false;
}

bool InputFilter::IsBlank(const std::string& text) {
  static const std::string kWideSpace = "\xE3\x80\x80";
  for (size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      ++i;
    } else if (text.compare(i, kWideSpace.size(), kWideSpace) == 0) {
      i += kWideSpace.size();
    } else {
      return false;
    }
  }
  return true;
}

// Counts the bytes that start a UTF-8 character and stops at the one after the last wanted. For
// three 3-byte characters and a count of 2 it stops at byte 6, so no character is split.
std::string InputFilter::FirstChars(const std::string& text, int count) {
  size_t i = 0;
  for (int n = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && n++ == count) break;
  }
  return text.substr(0, i);
}

InputFilter::Outcome InputFilter::Check(const std::string& text) {
  std::string t = text;
  // Stripped first, so a text of nothing but tabs counts as empty and is restored without the
  // caution.
  std::erase_if(t, [](char c) { return c == '\n' || c == '\r' || c == '\t'; });
  Outcome outcome = Outcome::Accepted;
  if (t.empty()) {
    outcome = Outcome::Restored;
  } else if (IsBlank(t) || IsRefused(t, Words())) {
    // A name of spaces would show as nobody in the stories: refused like a refused word.
    outcome = Outcome::Refused;
  }
  if (outcome != Outcome::Accepted) {
    field_.SetText(last_accepted_, false);
    if (outcome == Outcome::Refused && caution_) caution_();
    return outcome;
  }
  // Cut only after the checks, so a refused word beyond the fifth character still refuses the
  // text.
  last_accepted_ = FirstChars(t, MaxLength);
  field_.SetText(last_accepted_, false);
  return outcome;
}

}  // namespace Lark
