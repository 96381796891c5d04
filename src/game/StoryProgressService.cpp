/*
 * Moves a character through the story by means of one record per character, chapter, scene and
 * lap. A record goes from closed to being read to cleared: UpdateProgressIfNeeded clears a scene
 * and opens the next, and the chapter buttons are worked out from the records whenever they are
 * asked for. The current lap comes from the character's state record, so raising it in ResetStory
 * hides the older records from lap-based lookups without deleting them. Several lookups create
 * what they do not find, so references into the lists should not be kept across them.
 */
#include "game/StoryProgressService.h"

#include <algorithm>
#include <limits>

#include "common/EventName.h"
#include "common/KTUtil.h"
#include "data/KTDataManager.h"
#include "game/BrotherDefExt.h"
#include "game/CharaService.h"
#include "game/PlayerService.h"

namespace Lark {
namespace {

EntityCollectionObserver<PlayerStoryEntity>& Stories() {
  return KD::M().PlayerStoryList;
}

// A stored -1 was written by older builds for a record created while points were added; it
// never meant anything but "not reached yet", so it reads as Closed and can move on.
bool IsClosed(int stored) {
  return stored == ToInt(ChapterState::Closed) || stored == ToInt(ChapterState::None);
}

// A scene never goes back: only a closed record takes the given state.
void MergeState(PlayerStoryEntity& e, ChapterState given) {
  if (given == ChapterState::None) return;
  // A record being read ignores even Cleared here, so UpdateProgressIfNeeded has to write that
  // state directly.
  if (IsClosed(e.ChapterState)) e.ChapterState = ToInt(given);
}

// Empty pieces are kept and the result has at least one element: "a--b" gives "a", "" and "b", and
// an empty text gives one empty piece. Callers therefore have to check both the number of pieces
// and their content.
std::vector<std::string> Split(const std::string& text, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t at = text.find(sep, start);
    out.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return out;
}

}  // namespace

StoryProgressService::StoryProgressService(GameContext context, CharaService& chara,
                                           PlayerService& player)
    : context_(std::move(context)), chara_(chara), player_(player) {
  // The threshold is read once, so a parameter that arrives later is not picked up here. Without
  // the parameter it is 0, which a character with no points already meets.
  EndingPlayablePoint = context_.IntParam("ending_playable_point", 0);
}

ChapterType StoryProgressService::GetChapterType(int chapter) {
  if (chapter == ToInt(ChapterType::NeetEnding)) return ChapterType::NeetEnding;
  if (chapter == ToInt(ChapterType::StarEnding)) return ChapterType::StarEnding;
  return ChapterType::Normal;
}

// A character without a state record gets one, so the caller need not handle a missing record.
// Even a plain question such as CurrentLap can therefore add to the list. The reference leads into
// that list, and changes made through it last only once the list is saved.
PlayerStoryStateEntity& StoryProgressService::GetPlayerStoryStateEntity(int charaId) {
  auto& list = KD::M().PlayerStoryStateList;
  if (auto* e =
          list.GetElement([&](const PlayerStoryStateEntity& s) { return s.CharaId == charaId; })) {
    return *e;
  }
  // Not saved here: the next save of player_story_state writes it.
  list.Add(PlayerStoryStateEntity(charaId));
  return list.Value().back();
}

PlayerStoryStateEntity& StoryProgressService::GetCurrentStoryState() {
  return GetPlayerStoryStateEntity(chara_.CurrentCharaIndex());
}

int StoryProgressService::CurrentLap(int charaId) {
  return GetPlayerStoryStateEntity(charaId).CountOfLap;
}

std::vector<PlayerStoryEntity> StoryProgressService::GetPlayerStoryList(int charaId,
                                                                        int lap) const {
  // These are copies, so changing them does not reach the stored records; FindPlayerStory gives
  // access to the record itself.
  std::vector<PlayerStoryEntity> out;
  for (const auto& e : Stories().Value()) {
    if (e.CharaId == charaId && e.Lap == lap) out.push_back(e);
  }
  return out;
}

std::vector<PlayerStoryEntity> StoryProgressService::GetPlayerStoryList(int charaId, int chapterId,
                                                                        int lap) const {
  std::vector<PlayerStoryEntity> out;
  for (const auto& e : Stories().Value()) {
    if (e.CharaId == charaId && e.ChapterId == chapterId && e.Lap == lap) out.push_back(e);
  }
  return out;
}

std::vector<PlayerStoryEntity> StoryProgressService::GetPlayerStoryList(int charaId, int chapterId,
                                                                        ChapterState chapterState,
                                                                        int lap) const {
  std::vector<PlayerStoryEntity> out;
  for (const auto& e : Stories().Value()) {
    if (e.CharaId == charaId && e.ChapterId == chapterId && e.ChapterState == ToInt(chapterState) &&
        e.Lap == lap) {
      out.push_back(e);
    }
  }
  return out;
}

PlayerStoryEntity* StoryProgressService::FindPlayerStory(int charaId, int chapterId, int sceneId,
                                                         int lap) {
  // The lap is part of the key, so a scene read in an earlier lap is not found in the current one,
  // and the result is then null.
  return Stories().GetElement([&](const PlayerStoryEntity& e) {
    return e.CharaId == charaId && e.ChapterId == chapterId && e.SceneId == sceneId && e.Lap == lap;
  });
}

PlayerStoryEntity& StoryProgressService::CreatePlayerStory(int charaId, int chapterId, int sceneId,
                                                           ChapterState chapterState, int lap,
                                                           PurchaseType purchaseType) {
  auto& list = Stories();
  // The count plus one, as the repair at start-up leaves the ids 1..n; never an id in use,
  // which would overwrite that record when saved.
  int id = static_cast<int>(list.Count()) + 1;
  // With ids 1, 2 and 5 the count suggests 4, which is free and is used as it is. With ids 1, 3
  // and 4 the same number is taken, and the loop gives 5.
  if (list.Contains([&](const PlayerStoryEntity& e) { return e.Id == id; })) {
    for (const auto& e : list.Peek()) id = std::max(id, e.Id + 1);
  }
  // "Leave the state alone" has nothing to leave on a new record: it starts closed.
  ChapterState state = chapterState == ChapterState::None ? ChapterState::Closed : chapterState;
  list.Add(PlayerStoryEntity(id, charaId, chapterId, sceneId, ToInt(state), 0, 0, lap,
                             ToInt(purchaseType), context_.Now()));
  (void)KD::M().SavePlayerStoryList();  // logged; the next save writes it again
  return list.Value().back();
}

PlayerStoryEntity& StoryProgressService::GetPlayerStoryEntity(int charaId, int chapterId,
                                                              int sceneId, int lap) {
  // A scene without a record gets a closed, unpaid one, which is saved at once, so this lookup can
  // write.
  return AddPlayerStoryEntity(charaId, chapterId, sceneId, ChapterState::Closed, lap,
                              PurchaseType::None);
}

PlayerStoryEntity& StoryProgressService::AddPlayerStoryEntity(int charaId, int chapterId,
                                                              int sceneId,
                                                              ChapterState chapterState, int lap,
                                                              PurchaseType purchaseType) {
  // An existing record comes back untouched; the given state and purchase type count only for a
  // new one. Changing an existing record is the task of UpdatePlayerStoryEntity.
  if (auto* e = FindPlayerStory(charaId, chapterId, sceneId, lap)) return *e;
  return CreatePlayerStory(charaId, chapterId, sceneId, chapterState, lap, purchaseType);
}

PlayerStoryEntity& StoryProgressService::UpdatePlayerStoryEntity(int charaId, int chapterId,
                                                                 int sceneId,
                                                                 ChapterState chapterState, int lap,
                                                                 PurchaseType purchaseType) {
  auto* e = FindPlayerStory(charaId, chapterId, sceneId, lap);
  if (!e) return CreatePlayerStory(charaId, chapterId, sceneId, chapterState, lap, purchaseType);
  // The purchase type is replaced even when MergeState keeps the state, so passing None makes a
  // paid scene count as not opened in IsAlreadyOpenScene.
  e->PurchaseType = ToInt(purchaseType);
  MergeState(*e, chapterState);
  (void)KD::M().SavePlayerStoryList();  // logged; the next save writes it again
  return *e;
}

PlayerStoryEntity& StoryProgressService::UpdatePlayerStoryEntity(int charaId, int chapterId,
                                                                 int sceneId,
                                                                 ChapterState chapterState, int lap,
                                                                 PointType type, int point) {
  auto* e = FindPlayerStory(charaId, chapterId, sceneId, lap);
  // A record made here does not take the call's points.
  if (!e) {
    return CreatePlayerStory(charaId, chapterId, sceneId, chapterState, lap, PurchaseType::None);
  }
  MergeState(*e, chapterState);
  auto add = [point](int& field) {
    // The sum is formed in 64 bits so that the clamp sees its true value; an int addition would
    // overflow before the clamp could act.
    field = static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(field) + point,
                                                 std::numeric_limits<int>::min(),
                                                 std::numeric_limits<int>::max()));
  };
  if (type == PointType::Star) add(e->StarPoint);
  if (type == PointType::Neet) add(e->NeetPoint);
  e->UpdatedAt = context_.Now();
  (void)KD::M().SavePlayerStoryList();  // logged; the next save writes it again
  return *e;
}

const PlayerStoryEntity* StoryProgressService::GetNowReadingChapterEntity(int charaId) {
  // The result is null when nothing is being read, as in a fresh lap without records. If several
  // scenes are being read, only one of them is returned.
  int lap = CurrentLap(charaId);
  return Stories().GetElement([&](const PlayerStoryEntity& e) {
    return e.CharaId == charaId && e.Lap == lap &&
           e.ChapterState == ToInt(ChapterState::NowReading);
  });
}

int StoryProgressService::GetClearedChapterId(int charaId) {
  int lap = CurrentLap(charaId);
  int best = 0;
  for (const auto& e : Stories().Value()) {
    // The last scene stands for the whole chapter, and the earlier ones are not looked at. The
    // highest chapter wins, so a cleared ending gives 8 or 9, and 0 means that no chapter is
    // finished.
    if (e.CharaId == charaId && e.Lap == lap && e.SceneId == SceneCountPerChapter &&
        e.ChapterState == ToInt(ChapterState::Cleared)) {
      best = std::max(best, e.ChapterId);
    }
  }
  return best;
}

int StoryProgressService::GetCurrentCharaClearedChapter() {
  return GetClearedChapterId(chara_.CurrentCharaIndex());
}

int StoryProgressService::GetSceneCountForCleared(int charaId, int chapterId) {
  int lap = CurrentLap(charaId);
  return static_cast<int>(
      GetPlayerStoryList(charaId, chapterId, ChapterState::Cleared, lap).size());
}

bool StoryProgressService::IsOpenedStory(int charaId, int chapter) const {
  for (const auto& s : KD::M().StoryList) {
    // The first row for the chapter decides, and a chapter without a row counts as not open.
    if (s.CharaId == charaId && s.Chapter == chapter) return KTUtil::IsUnlock(s, context_.Now());
  }
  return false;
}

bool StoryProgressService::IsAlreadyOpenScene(int charaId, int chapter, int scene) {
  int lap = CurrentLap(charaId);
  // Asking about a scene that has no record creates one, closed and unpaid, so the answer for it
  // is false.
  return GetPlayerStoryEntity(charaId, chapter, scene, lap).PurchaseType > 0;
}

std::string StoryProgressService::GetStoryComingSoonMessage(int charaId, int chapter) const {
  std::string text = std::string(BrotherDefExt::Name(static_cast<BrotherDef>(charaId))) +
                     "のストーリーは\n配信準備中です";
  for (const auto& s : KD::M().StoryList) {
    if (s.CharaId != charaId || s.Chapter != chapter) continue;
    if (s.StartDate.empty() || s.StartDate == "null") break;
    // The time after the space is dropped and the rest is split at the hyphens into year, month
    // and day. Without a space the whole text is used. The pieces are shown as stored, so a month
    // written 05 keeps its zero.
    auto fields = Split(s.StartDate.substr(0, s.StartDate.find(' ')), '-');
    // A start date without month and day gives no date line rather than a wrong one.
    if (fields.size() < 3 || fields[1].empty() || fields[2].empty()) break;
    text += "\n\n<color=#ff0029>~" + fields[1] + "月" + fields[2] + "日配信予定~</color>";
    break;
  }
  return text;
}

const SummaryEntity* StoryProgressService::GetStorySummary(int charaId, SummaryType type,
                                                           int chapter) const {
  for (const auto& s : KD::M().SummaryList) {
    if (s.CharaId != charaId) continue;
    if (type == SummaryType::Normal && s.Type == ToInt(SummaryType::Normal) &&
        s.Chapter == chapter) {
      return &s;
    }
    // For an ending the chapter argument is ignored, and the first row of that type is taken.
    if ((type == SummaryType::Neet || type == SummaryType::Star) && s.Type == ToInt(type))
      return &s;
  }
  return nullptr;
}

ChapterChunk StoryProgressService::GetNextScene(int chapter, int scene) {
  // With five scenes to a chapter, scene 4 of chapter 2 leads to scene 5, and scene 5 leads to
  // chapter 3, scene 1. The chapter has no upper limit here, so the caller must know that the next
  // one exists.
  if (scene < SceneCountPerChapter) return {chapter, scene + 1};
  return {chapter + 1, 1};
}

ChapterOpenData StoryProgressService::GetChapterOpenData(int charaId, int chapter) {
  int lap = CurrentLap(charaId);
  const auto* reading = GetNowReadingChapterEntity(charaId);
  // With no scene being read, chapter 1 is shown as the current one, which gives a new lap a place
  // to start.
  int reading_chapter = reading ? reading->ChapterId : 1;
  auto playable = static_cast<Ending>(GetPlayerStoryStateEntity(charaId).PlayableEnding);
  int cleared =
      static_cast<int>(GetPlayerStoryList(charaId, chapter, ChapterState::Cleared, lap).size());

  ChapterOpenData d;
  d.ChapterId = chapter;
  d.Type = GetChapterType(chapter);
  // The record being read names only one chapter, while both endings can be open at once, so the
  // endings are judged by the playable state instead.
  bool ending_open = (chapter == ToInt(ChapterType::NeetEnding) &&
                      (playable == Ending::Neet || playable == Ending::All)) ||
                     (chapter == ToInt(ChapterType::StarEnding) &&
                      (playable == Ending::Star || playable == Ending::All));
  // Cleared is tested first, because a finished ending stays playable and would otherwise be shown
  // as still being read. An open ending with two cleared scenes gives NowReading with ReadScene 2.
  if (cleared >= SceneCountPerChapter) {
    d.State = ChapterState::Cleared;
    d.ReadScene = SceneCountPerChapter;
  } else if (chapter == reading_chapter || ending_open) {
    d.State = ChapterState::NowReading;
    d.ReadScene = cleared;
  } else {
    d.State = ChapterState::Closed;
    d.ReadScene = 0;
  }
  return d;
}

std::vector<ChapterOpenData> StoryProgressService::GetChapterOpenDataList(int charaId) {
  std::vector<ChapterOpenData> out;
  // The list runs through the normal chapters 1 to 7 and then the endings 8 and 9, whether they
  // are open or not.
  for (int c = 1; c <= ToInt(ChapterType::StarEnding); ++c)
    out.push_back(GetChapterOpenData(charaId, c));
  return out;
}

void StoryProgressService::UpdateProgressIfNeeded(int charaId, int chapter, int scene) {
  if (!CanUpdateProgress) return;
  int lap = CurrentLap(charaId);
  PlayerStoryEntity& record = GetPlayerStoryEntity(charaId, chapter, scene, lap);
  // Only a scene that is being read has these effects. On a replay the record is already cleared,
  // so neither the ending results nor the review counter change again. Scene 5 of chapter 8
  // records the Neet ending, and scene 5 of chapter 9 the Star ending.
  if (record.ChapterState == ToInt(ChapterState::NowReading)) {
    if (chapter == ToInt(ChapterType::NeetEnding) && record.SceneId > 4) {
      SetClearStates(charaId, Ending::Neet);
    } else if (chapter == ToInt(ChapterType::StarEnding) && record.SceneId > 4) {
      SetClearStates(charaId, Ending::Star);
    } else if (record.ChapterId == 1 && record.SceneId > 4) {
      IsFirstStoryWatchedForFirstTime = true;
    }
    ++KD::M().PlayerEntity.Value().SceneCountForReview;
  }
  // This has to come before the next scene is fetched: that call can add to the list, after which
  // this reference should not be relied on.
  record.ChapterState = ToInt(ChapterState::Cleared);

  if (scene < SceneCountPerChapter) {
    // Reading, but not yet opened: it is paid for when started.
    ChapterChunk next = GetNextScene(chapter, scene);
    // A next scene that is already being read or cleared is left alone, so replaying an early
    // scene does not disturb later progress. A scene without a record is created closed by this
    // call and then set to being read below.
    if (IsClosed(GetPlayerStoryEntity(charaId, next.ChapterId, next.SceneId, lap).ChapterState)) {
      UpdatePlayerStoryEntity(charaId, next.ChapterId, next.SceneId, ChapterState::NowReading, lap);
    }
  } else if (chapter >= 1 && chapter < ChapterCount) {
    // Finishing chapter 3 opens scene 1 of chapter 4, and MergeState keeps that scene's state if
    // it was reached before. The event does not depend on the finished record's former state, so a
    // replay that gets here sends it again.
    UpdatePlayerStoryEntity(charaId, chapter + 1, 1, ChapterState::NowReading, lap);
    context_.SendEvent(EventName::FinishedStoryChapter, std::to_string(chara_.CurrentCharaIndex()),
                       std::to_string(chapter));
  }
  // Chapters 7 to 9 open nothing: the endings are chosen on the select screen.
  (void)KD::M().SavePlayerData();  // logged; the next save writes it again
}

void StoryProgressService::ResetStory(int charaId) {
  auto& s = GetPlayerStoryStateEntity(charaId);
  s.ClearState = ToInt(Ending::None);
  s.PlayableEnding = ToInt(Ending::None);
  s.ContinueChapterId = 0;
  s.ContinueSceneId = 0;
  // Point totals start again from 0 as well, because GetTotalPoints sums only the records of the
  // current lap.
  ++s.CountOfLap;
  // The home-screen ending flags stay: an ending seen once stays viewable.
  (void)KD::M().SavePlayerStoryStateList();  // logged; the next save writes it again
  // Recorded choices carry no lap, so a higher lap number does not hide them and their marks have
  // to be cleared separately.
  player_.ResetSelectedItem(charaId);
}

void StoryProgressService::ResetAdded() {
  // Only the running tallies kept by AddPointIfNeeded are cleared; points already stored on scene
  // records stay.
  AddedNeetPoint = 0;
  AddedStarPoint = 0;
}

}  // namespace Lark
