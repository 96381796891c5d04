// The game rules' enumerations and small value types. The numbers are stored in the player's
// tables and used as chapter numbers, so they never change.
#pragma once

#include <cstdint>

namespace Lark {

// The value is the brother's character ID (chara_id in every table).
enum class BrotherDef : int32_t {
  Undefined = 0,
  ren = 1,
  sho = 2,
  tai = 3,
  yuu = 4,
  mei = 5,
  aki = 6,
  Max = 7
};
// Side characters take the IDs after the six brothers.
enum class SubCharaDef : int32_t { Undefined = 6, hana = 7, goro = 8, koro = 9, Max = 10 };
// An ending's type equals its chapter number; Normal equals the last normal chapter.
enum class ChapterType : int32_t { Normal = 7, NeetEnding = 8, StarEnding = 9 };
// None appears only in an update, meaning "leave the state alone".
enum class ChapterState : int32_t { None = -1, Closed = 0, NowReading = 1, Cleared = 2 };
enum class PointType : int32_t { None = 0, Neet = 1, Star = 2 };
enum class Ending : int32_t { None = 0, Neet = 1, Star = 2, All = 3 };
enum class SummaryType : int32_t { Normal = 0, Neet = 1, Star = 2 };
// How a scene was opened; every value above 0 counts as opened.
enum class PurchaseType : int32_t { None = 0, StarChip = 1 };
enum class WordMatchType : int32_t { Perfect = 0, Partial = 1 };
enum class AnimLayer : int32_t {
  Undefined = 0,
  All = 1,
  Eye = 2,
  Mouth = 3,
  Pose = 4,
  Sweat = 5,
  Skin = 6
};
enum class SkinType : int32_t { Default = 0, Dark = 1, Cheek = 2 };
enum class TutorialPhase : int32_t {
  None = 0,
  Prologue = 1,
  Home = 2,
  StorySelect = 3,
  Story = 4,
  Finish = 5
};

template <typename E>
constexpr int32_t ToInt(E e) {
  return static_cast<int32_t>(e);
}

// The chapter and scene being read.
struct ChapterChunk {
  int ChapterId = 0;
  int SceneId = 0;
  bool operator==(const ChapterChunk&) const = default;
};

// One chapter button of the story select screen.
struct ChapterOpenData {
  int ChapterId = 0;
  ChapterState State = ChapterState::Closed;
  ChapterType Type = ChapterType::Normal;
  int ReadScene = 0;  // cleared scenes, 0 to 5
  bool operator==(const ChapterOpenData&) const = default;
};

// What the chip popups show before a scene is paid for. After is negative when short.
struct ChipConsumption {
  int Chapter = 0;
  int Scene = 0;
  int Before = 0;
  int After = 0;
  int UseCount = 0;
};

}  // namespace Lark
