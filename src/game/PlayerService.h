// The player's own values: star chips, the daily video counter, names, story settings, the
// tutorial phase and the choices recorded in the stories. Chips and counters live in player_info;
// names, speed, volumes and phase are read from the local store and copied into player_info.
// Every change is saved at once.
#pragma once

#include <cstdint>
#include <string>

#include "game/GameContext.h"
#include "game/StoryDefs.h"

namespace Lark {

class PlayerStorySelectEntity;

class PlayerService {
 public:
  explicit PlayerService(GameContext context) : context_(std::move(context)) {}

  // Chips.
  int ChipCount() const;
  void SetChipCount(int value);  // not saved
  bool CanUseChip(int useCount) const;
  bool HasMaxChip() const;
  void InitChipCount();
  void AddChip(int addCount);
  void AddChipOverMax(int addCount);
  void AddDailyChip();
  void UseChip(int useCount);
  ChipConsumption GetConsumption(int useCount) const;

  // Adverts and daily counters.
  int DailyVideoAdWatchedCount() const;
  void IncreaseDailyVideoAdWatchedCount();
  void ResetDailyVideoAdWatchedCount();
  int64_t LastDisplayedFullScreenAdAt() const;
  void SetLastDisplayedFullScreenAdAt(int64_t at);

  // Names.
  std::string FirstName() const;
  std::string LastName() const;
  void SetFirstName(const std::string& v);  // not saved
  void SetLastName(const std::string& v);   // not saved
  void ChangeName(const std::string& lastName, const std::string& firstName);

  // Story settings.
  int TextSpeed() const;
  void SetTextSpeed(int index);
  float StoryTextSpeed() const;
  float BGMVolume() const;
  void SetBGMVolume(float v);
  float SEVolume() const;
  void SetSEVolume(float v);
  float VoiceVolume() const;
  void SetVoiceVolume(float v);

  Lark::TutorialPhase TutorialPhase() const;
  void SetTutorialPhase(Lark::TutorialPhase phase);

  // Recorded choices.
  void UpdatePlayerStorySelectList(int charaId, int chapterId, int sceneId,
                                   const std::string& jumpLabel);
  PlayerStorySelectEntity* GetPlayerStorySelectEntity(int charaId, int chapterId, int sceneId,
                                                      const std::string& jumpLabel);
  PlayerStorySelectEntity* GetPlayerStorySelectEntity(int charaId, int chapterId, int sceneId,
                                                      bool isSelected);
  void ResetSelectedItem(int charaId);

  const GameContext& Context() const { return context_; }

 private:
  void SaveChips(int64_t value);

  GameContext context_;
};

}  // namespace Lark
