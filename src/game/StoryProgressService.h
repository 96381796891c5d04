// The story frame of every brother (nine chapters of five scenes) and the player's progress
// through it: the only writer of player_story and player_story_state. It finds records and
// creates them on demand, moves scenes from closed to reading to cleared, opens what follows a
// finished scene, starts new laps, and keeps the points, endings and clear states
// (StoryEndings.cpp). Only records of the brother's current lap count.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/GameContext.h"
#include "game/StoryDefs.h"

namespace Lark {

class CharaService;
class PlayerService;
class PlayerStoryEntity;
class PlayerStoryStateEntity;
class SummaryEntity;

class StoryProgressService {
 public:
  static constexpr int SceneCountPerChapter = 5;
  static constexpr int ChapterCount = 7;
  static constexpr int MaxPoint = 105;

  // The parameters must be loaded: the ending threshold is read here, once.
  StoryProgressService(GameContext context, CharaService& chara, PlayerService& player);

  // Kept in memory only.
  int EndingPlayablePoint = 0;
  ChapterChunk CurrentChapterChunk;
  bool IsFirstStoryWatchedForFirstTime = false;
  bool CanAddPoint = true;
  bool IsHomeED = false;
  int AddedNeetPoint = 0;
  int AddedStarPoint = 0;
  bool CanUpdateProgress = true;

  static ChapterType GetChapterType(int chapter);

  // Records. Pointers stay valid until the next record is created.
  PlayerStoryStateEntity& GetPlayerStoryStateEntity(int charaId);
  PlayerStoryStateEntity& GetCurrentStoryState();
  std::vector<PlayerStoryEntity> GetPlayerStoryList(int charaId, int lap) const;
  std::vector<PlayerStoryEntity> GetPlayerStoryList(int charaId, int chapterId, int lap) const;
  std::vector<PlayerStoryEntity> GetPlayerStoryList(int charaId, int chapterId,
                                                    ChapterState chapterState, int lap) const;
  PlayerStoryEntity& GetPlayerStoryEntity(int charaId, int chapterId, int sceneId, int lap);
  PlayerStoryEntity& AddPlayerStoryEntity(int charaId, int chapterId, int sceneId,
                                          ChapterState chapterState, int lap,
                                          PurchaseType purchaseType);
  PlayerStoryEntity& UpdatePlayerStoryEntity(int charaId, int chapterId, int sceneId,
                                             ChapterState chapterState, int lap,
                                             PurchaseType purchaseType);
  PlayerStoryEntity& UpdatePlayerStoryEntity(int charaId, int chapterId, int sceneId,
                                             ChapterState chapterState, int lap,
                                             PointType type = PointType::None, int point = 0);

  const PlayerStoryEntity* GetNowReadingChapterEntity(int charaId);
  int GetClearedChapterId(int charaId);
  int GetCurrentCharaClearedChapter();
  int GetSceneCountForCleared(int charaId, int chapterId);
  bool IsOpenedStory(int charaId, int chapter) const;
  bool IsAlreadyOpenScene(int charaId, int chapter, int scene);
  std::string GetStoryComingSoonMessage(int charaId, int chapter) const;
  const SummaryEntity* GetStorySummary(int charaId, SummaryType type, int chapter) const;
  static ChapterChunk GetNextScene(int chapter, int scene);
  bool CanContinueToNextScene() const { return true; }
  // The chapter buttons of the select screen for the brother's current lap.
  ChapterOpenData GetChapterOpenData(int charaId, int chapter);
  std::vector<ChapterOpenData> GetChapterOpenDataList(int charaId);

  void UpdateProgressIfNeeded(int charaId, int chapter, int scene);
  void ResetStory(int charaId);
  void ResetAdded();

  // Points, clear states and endings.
  void AddPointIfNeeded(int charaId, int chapter, PointType type, int value);
  int GetTotalPoints(int charaId, PointType type);
  void UpdateTotalPoints(int charaId, int& neetPoint, int& starPoint);
  bool CanShowNeet(int charaId);
  bool CanShowStar(int charaId);
  bool CanShowSelectEnding(int charaId);
  void SetPlayableEnding(int charaId, Ending ending);
  void SetClearStates(int charaId, Ending ending);
  Ending GetClearState(int charaId) const;
  bool CanShowStill(int charaId, Ending root) const;
  int GetAllOpenEDCount() const;
  bool IsAddedPoint() const { return AddedNeetPoint > 0 || AddedStarPoint > 0; }
  // The select-ending popup's confirm: false when the shown ending may not be read yet.
  bool ChooseEnding(int charaId, Ending ending);
  // The select screen's check after its popups: the other ending of a lap whose first ending is
  // cleared. The chapter it opened, or none.
  std::optional<int> OpenOtherEndingIfNeeded(int charaId);

  static Ending MergeEnding(Ending old_value, Ending new_value);

 private:
  int CurrentLap(int charaId);
  PlayerStoryEntity* FindPlayerStory(int charaId, int chapterId, int sceneId, int lap);
  PlayerStoryEntity& CreatePlayerStory(int charaId, int chapterId, int sceneId,
                                       ChapterState chapterState, int lap,
                                       PurchaseType purchaseType);

  GameContext context_;
  CharaService& chara_;
  PlayerService& player_;
};

}  // namespace Lark
