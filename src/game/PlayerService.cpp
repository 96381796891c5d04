/*
 * Reads and changes the player's values, which sit in two places: chips and advert counters in the
 * player entity, and names, settings and tutorial phase in the local store with a copy in the
 * entity. Getters of the second group read the store, while their setters write both. Chip grants
 * and payments pass through SaveChips, which limits the count before saving. Recorded story
 * choices form a separate list with its own save.
 */
#include "game/PlayerService.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/GlobalParam.h"
#include "data/KTDataManager.h"
#include "data/LarkStoreParam.h"
#include "game/StoryUtil.h"

namespace Lark {
namespace {

PlayerEntity& Player() {
  return KD::M().PlayerEntity.Value();
}

void SavePlayer() {
  (void)KD::M().SavePlayerEntity();  // logged; the next save writes it again
}

// A stored volume from an older build or a damaged store is brought into 0..1; one that is not a
// number at all reads as the default.
float StoredVolume(float v) {
  // std::clamp would hand NaN back unchanged, because comparisons with it are false, so it has to
  // be caught first. The music default serves effects and voice too.
  if (std::isnan(v)) return GlobalParam::Default::BGMVolume;
  return std::clamp(v, 0.f, 1.f);
}

}  // namespace

int PlayerService::ChipCount() const {
  return Player().ChipCount;
}
void PlayerService::SetChipCount(int value) {
  Player().ChipCount = value;
}

// A grant or a price from the master data may be anything: the count stays within 0..INT_MAX
// instead of wrapping around.
void PlayerService::SaveChips(int64_t value) {
  SetChipCount(static_cast<int>(std::clamp<int64_t>(value, 0, std::numeric_limits<int>::max())));
  SavePlayer();
}

bool PlayerService::CanUseChip(int useCount) const {
  return ChipCount() >= useCount;
}
bool PlayerService::HasMaxChip() const {
  // Without the parameter the cap is 0, so a count of 0 already counts as full and AddChip grants
  // nothing.
  return ChipCount() >= context_.IntParam("max_chip_count", 0);
}

void PlayerService::InitChipCount() {
  // The count is replaced, not added to, so chips spent in an unfinished tutorial come back at the
  // next start. After the tutorial the player's own count must be left alone.
  if (TutorialPhase() == Lark::TutorialPhase::Finish) return;
  SaveChips(context_.IntParam("init_chip_count", 0));
}

void PlayerService::AddChip(int addCount) {
  // The cap only stops earning once reached; a grant just below it may end above it.
  if (HasMaxChip()) return;
  SaveChips(static_cast<int64_t>(ChipCount()) + addCount);
}

void PlayerService::AddChipOverMax(int addCount) {
  // Skips the cap check, so this grant also reaches a player who already has the maximum.
  SaveChips(static_cast<int64_t>(ChipCount()) + addCount);
}

void PlayerService::AddDailyChip() {
  // A grant made during the tutorial could be overwritten by InitChipCount at the next start.
  if (TutorialPhase() != Lark::TutorialPhase::Finish) return;
  AddChip(context_.IntParam("daily_add_chip_count", 0));
}

void PlayerService::UseChip(int useCount) {
  // The balance is not checked here: with 2 chips, a price of 5 leaves 0. A caller that must
  // refuse such a purchase has to ask CanUseChip first.
  SaveChips(static_cast<int64_t>(ChipCount()) - useCount);
}

ChipConsumption PlayerService::GetConsumption(int useCount) const {
  ChipConsumption c;
  c.Before = ChipCount();
  // This is a preview and spends nothing. Unlike SaveChips it lets the result go below zero, so 2
  // chips and a price of 5 give -3. The subtraction is done in 64 bits because a negative useCount
  // could overflow an int.
  c.After = static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(c.Before) - useCount,
                                                 std::numeric_limits<int>::min(),
                                                 std::numeric_limits<int>::max()));
  c.UseCount = useCount;
  return c;
}

int PlayerService::DailyVideoAdWatchedCount() const {
  return Player().DailyVideoAdWatchedCount;
}
void PlayerService::IncreaseDailyVideoAdWatchedCount() {
  auto& n = Player().DailyVideoAdWatchedCount;
  // The counter stops at the largest int, since going past it would be undefined behaviour.
  if (n < std::numeric_limits<int>::max()) ++n;
  SavePlayer();
}
void PlayerService::ResetDailyVideoAdWatchedCount() {
  Player().DailyVideoAdWatchedCount = 0;
  SavePlayer();
}
int64_t PlayerService::LastDisplayedFullScreenAdAt() const {
  return Player().LastDisplayedFullScreenAdAt;
}
void PlayerService::SetLastDisplayedFullScreenAdAt(int64_t at) {
  Player().LastDisplayedFullScreenAdAt = at;
  SavePlayer();
}

std::string PlayerService::FirstName() const {
  return LarkStoreParam::FirstName();
}
std::string PlayerService::LastName() const {
  return LarkStoreParam::LastName();
}
void PlayerService::SetFirstName(const std::string& v) {
  // Saving the entity is left to the caller, which lets ChangeName set both names and save once.
  LarkStoreParam::SetFirstName(v);
  Player().FirstName = v;
}
void PlayerService::SetLastName(const std::string& v) {
  LarkStoreParam::SetLastName(v);
  Player().LastName = v;
}
void PlayerService::ChangeName(const std::string& lastName, const std::string& firstName) {
  SetLastName(lastName);
  SetFirstName(firstName);
  SavePlayer();
}

int PlayerService::TextSpeed() const {
  return LarkStoreParam::TextSpeed();
}
void PlayerService::SetTextSpeed(int index) {
  LarkStoreParam::SetTextSpeed(index);
  Player().TextSpeed = index;
  SavePlayer();
}
float PlayerService::StoryTextSpeed() const {
  return StoryUtil::GetTextSpeed(TextSpeed());
}
float PlayerService::BGMVolume() const {
  return StoredVolume(LarkStoreParam::BGMVolume());
}
void PlayerService::SetBGMVolume(float v) {
  // The volume is stored as given; the range 0 to 1 is applied on reading, by StoredVolume.
  LarkStoreParam::SetBGMVolume(v);
  Player().BgmVolume = v;
  SavePlayer();
}
float PlayerService::SEVolume() const {
  return StoredVolume(LarkStoreParam::SEVolume());
}
void PlayerService::SetSEVolume(float v) {
  LarkStoreParam::SetSEVolume(v);
  Player().SeVolume = v;
  SavePlayer();
}
float PlayerService::VoiceVolume() const {
  return StoredVolume(LarkStoreParam::VoiceVolume());
}
void PlayerService::SetVoiceVolume(float v) {
  LarkStoreParam::SetVoiceVolume(v);
  Player().VoiceVolume = v;
  SavePlayer();
}

Lark::TutorialPhase PlayerService::TutorialPhase() const {
  return static_cast<Lark::TutorialPhase>(LarkStoreParam::TutorialPhase());
}
void PlayerService::SetTutorialPhase(Lark::TutorialPhase phase) {
  LarkStoreParam::SetTutorialPhase(ToInt(phase));
  Player().TutorialPhase = ToInt(phase);
  SavePlayer();
}

void PlayerService::UpdatePlayerStorySelectList(int charaId, int chapterId, int sceneId,
                                                const std::string& jumpLabel) {
  auto& list = KD::M().PlayerStorySelectList;
  // Repeating a choice marks its existing row again instead of adding a second one. Other labels
  // chosen in the same scene keep their marks until ResetSelectedItem clears them.
  if (auto* e = GetPlayerStorySelectEntity(charaId, chapterId, sceneId, jumpLabel)) {
    e->IsSelected = true;
  } else {
    PlayerStorySelectEntity n;
    // The count plus one, as the table expects; never an id already in use, which would
    // overwrite that choice when saved.
    n.Id = static_cast<int>(list.Count()) + 1;
    // With ids 1, 2 and 4 the count suggests 4, which is taken, so the loop moves on to 5, one
    // past the highest id.
    if (list.Contains([&](const PlayerStorySelectEntity& s) { return s.Id == n.Id; })) {
      for (const auto& s : list.Peek()) n.Id = std::max(n.Id, s.Id + 1);
    }
    n.CharaId = charaId;
    n.ChapterId = chapterId;
    n.SceneId = sceneId;
    n.JumpLabel = jumpLabel;
    n.IsSelected = true;
    list.Add(std::move(n));
  }
  (void)KD::M().SavePlayerStorySelectList();  // logged; the next save writes it again
}

PlayerStorySelectEntity* PlayerService::GetPlayerStorySelectEntity(int charaId, int chapterId,
                                                                   int sceneId,
                                                                   const std::string& jumpLabel) {
  // The result is null when no row matches. Otherwise it leads into the list itself, so a change
  // made through it needs a save of the list.
  return KD::M().PlayerStorySelectList.GetElement([&](const PlayerStorySelectEntity& s) {
    return s.CharaId == charaId && s.ChapterId == chapterId && s.SceneId == sceneId &&
           s.JumpLabel == jumpLabel;
  });
}

PlayerStorySelectEntity* PlayerService::GetPlayerStorySelectEntity(int charaId, int chapterId,
                                                                   int sceneId, bool isSelected) {
  // The label is not compared, so asking for a selected row finds a choice made in the scene
  // without knowing which one it was.
  return KD::M().PlayerStorySelectList.GetElement([&](const PlayerStorySelectEntity& s) {
    return s.CharaId == charaId && s.ChapterId == chapterId && s.SceneId == sceneId &&
           s.IsSelected == isSelected;
  });
}

void PlayerService::ResetSelectedItem(int charaId) {
  // The rows and their ids stay, and only the marks go, in all chapters of this character.
  for (auto& s : KD::M().PlayerStorySelectList.Value()) {
    if (s.CharaId == charaId) s.IsSelected = false;
  }
  (void)KD::M().SavePlayerStorySelectList();  // logged; the next save writes it again
}

}  // namespace Lark
