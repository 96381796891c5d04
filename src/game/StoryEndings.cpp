// Points per scene and lap, the ending threshold, the clear states and the home-screen ending
// flags of StoryProgressService.
#include <algorithm>
#include <limits>
#include <string>

#include "common/EventName.h"
#include "data/KTDataManager.h"
#include "game/StoryProgressService.h"

namespace Lark {

Ending StoryProgressService::MergeEnding(Ending old_value, Ending new_value) {
  if (old_value == Ending::All || (old_value == Ending::Neet && new_value == Ending::Star) ||
      (old_value == Ending::Star && new_value == Ending::Neet)) {
    return Ending::All;
  }
  return new_value;
}

void StoryProgressService::AddPointIfNeeded(int charaId, int chapter, PointType type, int value) {
  if (!CanAddPoint) return;
  int lap = CurrentLap(charaId);
  int scene = CurrentChapterChunk.SceneId;
  // Points only go onto a scene that already has a record in this lap. A record made here (a
  // replay from the home screen in a lap that has not reached that ending, or a story started
  // without a scene, 0) would never move on and would hold the lap back; scene 0 is a broken
  // row to the start-up repair.
  if (scene != 0 && FindPlayerStory(charaId, chapter, scene, lap)) {
    UpdatePlayerStoryEntity(charaId, chapter, scene, ChapterState::None, lap, type, value);
  }
  if (type == PointType::Star) AddedStarPoint += value;
  if (type == PointType::Neet) AddedNeetPoint += value;
}

int StoryProgressService::GetTotalPoints(int charaId, PointType type) {
  if (type != PointType::Neet && type != PointType::Star) return 0;
  int lap = CurrentLap(charaId);
  int64_t sum = 0;
  for (const auto& e : KD::M().PlayerStoryList.Value()) {
    if (e.CharaId != charaId || e.Lap != lap) continue;
    sum += type == PointType::Neet ? e.NeetPoint : e.StarPoint;
  }
  return static_cast<int>(
      std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void StoryProgressService::UpdateTotalPoints(int charaId, int& neetPoint, int& starPoint) {
  neetPoint += GetTotalPoints(charaId, PointType::Neet);
  starPoint += GetTotalPoints(charaId, PointType::Star);
}

bool StoryProgressService::CanShowNeet(int charaId) {
  return GetTotalPoints(charaId, PointType::Neet) >= EndingPlayablePoint;
}

bool StoryProgressService::CanShowStar(int charaId) {
  return GetTotalPoints(charaId, PointType::Star) >= EndingPlayablePoint;
}

bool StoryProgressService::CanShowSelectEnding(int charaId) {
  if (GetSceneCountForCleared(charaId, ChapterCount) != SceneCountPerChapter) return false;
  if (GetPlayerStoryStateEntity(charaId).PlayableEnding != ToInt(Ending::None)) return false;
  return CanShowNeet(charaId) || CanShowStar(charaId);
}

void StoryProgressService::SetPlayableEnding(int charaId, Ending ending) {
  auto& s = GetPlayerStoryStateEntity(charaId);
  s.PlayableEnding = ToInt(MergeEnding(static_cast<Ending>(s.PlayableEnding), ending));
  (void)KD::M().SavePlayerStoryStateList();  // logged; the next save writes it again
}

void StoryProgressService::SetClearStates(int charaId, Ending ending) {
  auto& s = GetPlayerStoryStateEntity(charaId);
  auto clear = MergeEnding(static_cast<Ending>(s.ClearState), ending);
  s.ClearState = ToInt(clear);
  bool flagged = false;
  auto raise = [&flagged](bool& flag) {
    if (!flag) {
      flag = true;
      flagged = true;
    }
  };
  if (clear == Ending::Neet || clear == Ending::All) raise(s.CanShowNeetEDFromHome);
  if (clear == Ending::Star || clear == Ending::All) raise(s.CanShowStarEDFromHome);
  if (flagged) {
    int count = GetAllOpenEDCount();
    if (count > 0)
      context_.SendEvent(EventName::ReleaseEDCount, EventName::ReleaseEDCount,
                         std::to_string(count));
  }
  (void)KD::M().SavePlayerStoryStateList();  // logged; the next save writes it again
}

Ending StoryProgressService::GetClearState(int charaId) const {
  for (const auto& s : KD::M().PlayerStoryStateList.Value()) {
    if (!s.LogicallyDeleted() && s.CharaId == charaId) return static_cast<Ending>(s.ClearState);
  }
  return Ending::None;
}

bool StoryProgressService::CanShowStill(int charaId, Ending root) const {
  for (const auto& s : KD::M().PlayerStoryStateList.Value()) {
    if (s.LogicallyDeleted() || s.CharaId != charaId) continue;
    if (root == Ending::Star) return s.CanShowStarEDFromHome;
    if (root == Ending::Neet) return s.CanShowNeetEDFromHome;
    return false;
  }
  return false;
}

int StoryProgressService::GetAllOpenEDCount() const {
  int count = 0;
  for (const auto& s : KD::M().PlayerStoryStateList.Value()) {
    // A logically deleted record no longer counts, as in GetClearState and CanShowStill.
    if (s.LogicallyDeleted()) continue;
    count += (s.CanShowNeetEDFromHome ? 1 : 0) + (s.CanShowStarEDFromHome ? 1 : 0);
  }
  return count;
}

bool StoryProgressService::ChooseEnding(int charaId, Ending ending) {
  if (ending != Ending::Neet && ending != Ending::Star) return false;
  bool allowed = ending == Ending::Neet ? CanShowNeet(charaId) : CanShowStar(charaId);
  if (!allowed) return false;
  int chapter = ToInt(ending) + ChapterCount;
  // Opened with chips like any other scene.
  UpdatePlayerStoryEntity(charaId, chapter, 1, ChapterState::NowReading, CurrentLap(charaId),
                          PurchaseType::None);
  SetPlayableEnding(charaId, ending);
  context_.SendEvent(EventName::SelectedED, ending == Ending::Neet ? "Neet" : "Star",
                     std::to_string(charaId));
  return true;
}

std::optional<int> StoryProgressService::OpenOtherEndingIfNeeded(int charaId) {
  auto is_whole = [&](int chapter) {
    int n = GetSceneCountForCleared(charaId, chapter);
    return n == 0 || n == SceneCountPerChapter;
  };
  if (GetSceneCountForCleared(charaId, ChapterCount) != SceneCountPerChapter) return std::nullopt;
  auto& s = GetPlayerStoryStateEntity(charaId);
  auto clear = static_cast<Ending>(s.ClearState);
  if (clear == Ending::None || s.PlayableEnding == ToInt(Ending::All)) return std::nullopt;
  if (!is_whole(ToInt(ChapterType::NeetEnding)) || !is_whole(ToInt(ChapterType::StarEnding))) {
    return std::nullopt;
  }
  int other = 0;
  if (clear == Ending::Neet)
    other = ToInt(ChapterType::StarEnding);
  else if (clear == Ending::Star)
    other = ToInt(ChapterType::NeetEnding);
  else
    return std::nullopt;
  // No points are needed for the second ending.
  GetPlayerStoryStateEntity(charaId).PlayableEnding = ToInt(Ending::All);
  UpdatePlayerStoryEntity(charaId, other, 1, ChapterState::NowReading, CurrentLap(charaId),
                          PurchaseType::None);
  (void)KD::M().SavePlayerStoryStateList();  // logged; the next save writes it again
  return other;
}

}  // namespace Lark
