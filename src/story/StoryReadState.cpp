/*
 * Keeps read marks as bits in hex strings, one player record per scenario label. IsRead and
 * MarkRead split the key, find the record and test or set the line's bit; a key that does not
 * split is ignored. MarkRead changes memory and raises unsaved_, and Save writes the list when
 * that flag is up.
 */
#include "story/StoryReadState.h"

#include <algorithm>
#include <charconv>

#include "data/KTDataManager.h"

namespace Lark {

namespace {

// One scene has a few dozen lines; a key claiming more is not one of ours.
constexpr size_t kMaxLine = 1 << 16;

int Nibble(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;  // a damaged digit reads as nothing read
}

PlayerStoryReadEntity* Find(const std::string& label) {
  return KD::M().PlayerStoryReadList.GetElement(
      [&](const PlayerStoryReadEntity& e) { return e.Label == label; });
}

}  // namespace

bool StoryReadState::SplitKey(const std::string& key, std::string& label, size_t& line) {
  const size_t slash = key.rfind('/');
  if (slash == std::string::npos || slash == 0 || slash + 1 >= key.size()) return false;
  const char* first = key.data() + slash + 1;
  const char* last = key.data() + key.size();
  size_t n = 0;
  auto [end, ec] = std::from_chars(first, last, n);
  // The number must fill the rest of the key and stay below 65536, which keeps a record within
  // 16384 digits.
  if (ec != std::errc() || end != last || n >= kMaxLine) return false;
  label = key.substr(0, slash);
  line = n;
  return true;
}

bool StoryReadState::IsSet(const std::string& bits, size_t line) {
  const size_t digit = line / 4;
  return digit < bits.size() && (Nibble(bits[digit]) >> (line % 4) & 1) != 0;
}

void StoryReadState::Set(std::string& bits, size_t line) {
  const size_t digit = line / 4;
  if (bits.size() <= digit) bits.resize(digit + 1, '0');
  const int v = Nibble(bits[digit]) | (1 << (line % 4));
  bits[digit] = "0123456789abcdef"[v];
}

bool StoryReadState::IsRead(const std::string& key) const {
  std::string label;
  size_t line = 0;
  if (!SplitKey(key, label, line)) return false;
  const auto* e = Find(label);
  return e && IsSet(e->ReadLines, line);
}

void StoryReadState::MarkRead(const std::string& key) {
  std::string label;
  size_t line = 0;
  if (!SplitKey(key, label, line)) return;
  auto& list = KD::M().PlayerStoryReadList;
  PlayerStoryReadEntity* e = Find(label);
  if (!e) {
    PlayerStoryReadEntity made;
    made.Id = 1;
    // A new ID goes one above the highest in use; an empty list gives 1.
    for (const auto& r : list.Peek()) made.Id = std::max(made.Id, r.Id + 1);
    made.Label = label;
    list.Add(std::move(made));
    e = &list.Value().back();
  }
  if (IsSet(e->ReadLines, line)) return;
  Set(e->ReadLines, line);
  unsaved_ = true;
}

void StoryReadState::Save() {
  if (!unsaved_) return;
  unsaved_ = false;
  (void)KD::M().SavePlayerStoryReadList();  // logged; the next save writes it again
}

}  // namespace Lark
