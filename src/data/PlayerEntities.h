// The player's tables, one entity per table; fields mirror the columns in order.
#pragma once

#include "data/EntityBase.h"

namespace Lark {

// Describes the player's tables in two halves: plain classes that each hold one row, and
// EntityColumns specializations that tie a column name, kind and default to a member pointer of
// that class. The tuples are compile-time constants, so nothing here keeps state between calls. A
// starting value is often written in both halves, for example TextSpeed as 2 in the field and "2"
// in its Col, and such pairs have to change together. PlayerStoryEntity rows are also the ones
// RepairPlayerStory filters and renumbers.
class PlayerEntity : public KTPlayerEntityBase {
 public:
  static constexpr const char* TableName = "player_info";
  int Id = 1;
  std::string UserId = "0";
  std::string AppVersion = "0.0.0";
  std::string OldAppVersion = "0.0.0";
  int GameVersion = 0;
  // 0.5 is exact in binary floating point, so a volume left at its start value equals the column's
  // "0.5" without rounding.
  float BgmVolume = 0.5f;
  float SeVolume = 0.5f;
  float VoiceVolume = 0.5f;
  std::optional<std::string> LastName;  // NULL until the player names themselves
  std::optional<std::string> FirstName;
  int SelectedCharaIndex = 1;
  int ChipCount = 0;
  int TextSpeed = 2;
  int SceneCountForReview = 0;
  int64_t LastReviewAppealedAt = 0;
  bool CanShowFirstReview = true;
  bool CanReview = true;
  bool EnableNoti = false;
  bool IsPushOnAppealed = false;
  int64_t LastDisplayedFullScreenAdAt = 0;
  int DailyVideoAdWatchedCount = 0;
  int TutorialPhase = 0;
  int64_t NextDateUpdateAt = 0;
  std::string CurrentResourceVersion = "0";
  bool IsGetInstalledAppReward = false;
  int64_t LastIntroduceAppAt = 0;

  bool IsInited = false;  // set by the reader, not a column
};

// Derives from KTEntityMaster, not from KTPlayerEntityBase as the story classes do, and overrides
// no Index. Id starts at 1, as in PlayerEntity and PlayerDataMigrationEntity, while the other
// classes here start it at 0.
class PlayerHashEntity : public KTEntityMaster {
 public:
  static constexpr const char* TableName = "player_hash_info";
  int Id = 1;
  std::string Hash = "0";
};

class PlayerDataMigrationEntity : public KTEntityMaster {
 public:
  static constexpr const char* TableName = "player_data_migration";
  int Id = 1;
  std::string MigrationId = "0";
  // An int, unlike the bool flags of PlayerEntity, so it can also hold values other than 0 and 1.
  int IsFinished = 0;
  int64_t LastBackupedAt = 0;
};

class PlayerStoryEntity : public KTPlayerEntityBase {
 public:
  static constexpr const char* TableName = "player_story";
  PlayerStoryEntity() = default;
  // Nine ints stand in a row before the time, so two swapped arguments still compile; check the
  // order at each call. `now` fills both CreatedAt and UpdatedAt, which makes them equal on a new
  // record.
  PlayerStoryEntity(int id, int chara_id, int chapter_id, int scene_id, int chapter_state,
                    int neet_point, int star_point, int lap, int purchase_type, int64_t now)
      : Id(id),
        CharaId(chara_id),
        ChapterId(chapter_id),
        SceneId(scene_id),
        ChapterState(chapter_state),
        NeetPoint(neet_point),
        StarPoint(star_point),
        Lap(lap),
        PurchaseType(purchase_type),
        CreatedAt(now),
        UpdatedAt(now) {}
  // RepairPlayerStory rewrites Id, so an index taken before a repair may name another record after
  // it.
  int Index() const override { return Id; }

  int Id = 0;
  int CharaId = 1;
  int ChapterId = 1;
  // 0 is the value RepairPlayerStory treats as broken: a record that is default-constructed and
  // keeps this start value is removed by the next repair. Set a real scene before the record is
  // stored.
  int SceneId = 0;
  int ChapterState = 0;
  int NeetPoint = 0;
  int StarPoint = 0;
  int Lap = 0;
  int PurchaseType = 0;
  int64_t CreatedAt = 0;
  int64_t UpdatedAt = 0;
};

class PlayerStoryStateEntity : public KTPlayerEntityBase {
 public:
  static constexpr const char* TableName = "player_story_state";
  PlayerStoryStateEntity() = default;
  // Uses the character id as the row id too, and starts at the first lap:
  // PlayerStoryStateEntity(3) has Id 3, CharaId 3 and CountOfLap 1. A default-constructed record
  // has 0 in all three.
  explicit PlayerStoryStateEntity(int chara_id) : Id(chara_id), CharaId(chara_id), CountOfLap(1) {}
  // CharaId, not Id as in the other classes here. The two agree after the constructor above, but
  // changing Id alone later does not move the index.
  int Index() const override { return CharaId; }

  int Id = 0;
  int CharaId = 0;
  int CountOfLap = 0;
  int ClearState = 0;
  int PlayableEnding = 0;
  bool CanShowNeetEDFromHome = false;
  bool CanShowStarEDFromHome = false;
  int ContinueChapterId = 0;
  int ContinueSceneId = 0;
};

class PlayerStorySelectEntity : public KTPlayerEntityBase {
 public:
  static constexpr const char* TableName = "player_story_select";
  int Index() const override { return Id; }

  int Id = 0;
  int CharaId = 1;
  int ChapterId = 1;
  int SceneId = 0;
  // The text "0", not a number; its Col repeats the same start value.
  std::string JumpLabel = "0";
  bool IsSelected = false;
};

// The lines of one scenario label the player has read: bit i of the hex text is line i.
class PlayerStoryReadEntity : public KTPlayerEntityBase {
 public:
  static constexpr const char* TableName = "player_story_read";
  int Index() const override { return Id; }

  int Id = 0;
  std::string Label;
  std::string ReadLines;
};

class PlayerAnnounceEntity : public KTPlayerEntityBase {
 public:
  static constexpr const char* TableName = "player_announce";
  int Index() const override { return Id; }
  // Only exactly 1 counts as set here and in IsConfirmation; 0 and 2 both give false.
  bool IsBootView() const { return BootView == 1; }
  bool IsConfirmation() const { return ConfirmationState == 1; }

  int Id = 0;
  int BootView = 0;
  int ConfirmationState = 0;
};

// The compiler catches a renamed field through its member pointer, but it cannot check the name
// strings. These need not follow the field: LastReviewAppealedAt belongs to last_review_appeal_at.
template <>
struct EntityColumns<PlayerEntity> {
  using enum EAttributeType;
  using E = PlayerEntity;
  // A tuple and not an array, because the member pointers differ in type. Defaults are SQL text:
  // 0.0.0 is no SQL number and needs its inner quotes, while a bare 0 is a valid literal.
  static constexpr auto columns = std::make_tuple(
      Col("id", &E::Id, PrimaryKey), Col("user_id", &E::UserId, Text, "0"),
      Col("app_version", &E::AppVersion, Text, "'0.0.0'"),
      Col("old_app_version", &E::OldAppVersion, Text, "'0.0.0'"),
      Col("game_version", &E::GameVersion), Col("bgm_volume", &E::BgmVolume, Real, "0.5"),
      Col("se_volume", &E::SeVolume, Real, "0.5"),
      Col("voice_volume", &E::VoiceVolume, Real, "0.5"),
      // Declared nullable: the first row has no name yet.
      Col("last_name", &E::LastName, Text, nullptr),
      Col("first_name", &E::FirstName, Text, nullptr),
      Col("selected_chara_index", &E::SelectedCharaIndex, Integer, "1"),
      Col("chip_count", &E::ChipCount), Col("text_speed", &E::TextSpeed, Integer, "2"),
      Col("scene_count_for_review", &E::SceneCountForReview),
      Col("last_review_appeal_at", &E::LastReviewAppealedAt),
      Col("can_show_first_review", &E::CanShowFirstReview, Integer, "1"),
      Col("can_review", &E::CanReview, Integer, "1"), Col("enable_noti", &E::EnableNoti),
      Col("is_push_on_appealed", &E::IsPushOnAppealed),
      Col("last_displayed_fullscreen_ad_at", &E::LastDisplayedFullScreenAdAt),
      Col("daily_vide_ad_watchtd_count", &E::DailyVideoAdWatchedCount),
      Col("tutorial_phase", &E::TutorialPhase),
      // The default is the daily boundary after the moment the table is declared.
      Col("next_date_update_at", &E::NextDateUpdateAt, Integer, ""),
      Col("current_resource_version", &E::CurrentResourceVersion, Text, "0"),
      Col("is_get_installed_app_reward", &E::IsGetInstalledAppReward),
      Col("last_introduce_app_at", &E::LastIntroduceAppAt));
};

template <>
struct EntityColumns<PlayerHashEntity> {
  using enum EAttributeType;
  using E = PlayerHashEntity;
  static constexpr auto columns =
      std::make_tuple(Col("id", &E::Id, PrimaryKey), Col("hash", &E::Hash, Text, "0"));
};

template <>
struct EntityColumns<PlayerDataMigrationEntity> {
  using enum EAttributeType;
  using E = PlayerDataMigrationEntity;
  static constexpr auto columns = std::make_tuple(
      Col("id", &E::Id, PrimaryKey), Col("migration_id", &E::MigrationId, Text, "0"),
      Col("is_finished", &E::IsFinished), Col("last_backuped_at", &E::LastBackupedAt));
};

// The id is a plain key without autoincrement, since the code supplies it: the constructor takes
// one, and RepairPlayerStory numbers the kept records from 1.
template <>
struct EntityColumns<PlayerStoryEntity> {
  using enum EAttributeType;
  using E = PlayerStoryEntity;
  static constexpr auto columns = std::make_tuple(
      Col("id", &E::Id, PrimaryKey), Col("chara_id", &E::CharaId, Integer, "1"),
      Col("chapter_id", &E::ChapterId, Integer, "1"), Col("scene_id", &E::SceneId),
      Col("chapter_state", &E::ChapterState), Col("neet_point", &E::NeetPoint),
      Col("star_point", &E::StarPoint), Col("lap", &E::Lap), Col("purchase_type", &E::PurchaseType),
      Col("created_at", &E::CreatedAt), Col("updated_at", &E::UpdatedAt));
};

// The id is supplied by the code here as well. Two records constructed for the same character get
// the same primary key, so they cannot both be rows of this table.
template <>
struct EntityColumns<PlayerStoryStateEntity> {
  using enum EAttributeType;
  using E = PlayerStoryStateEntity;
  // count_of_lap gives no default of its own, so the starting lap of 1 comes from the constructor
  // and not from this declaration.
  static constexpr auto columns =
      std::make_tuple(Col("id", &E::Id, PrimaryKey), Col("chara_id", &E::CharaId),
                      Col("count_of_lap", &E::CountOfLap), Col("clear_state", &E::ClearState),
                      Col("playable_ending", &E::PlayableEnding),
                      Col("can_show_neet_ed_from_home", &E::CanShowNeetEDFromHome),
                      Col("can_show_star_ed_from_home", &E::CanShowStarEDFromHome),
                      Col("continue_chapter_id", &E::ContinueChapterId),
                      Col("continue_scene_id", &E::ContinueSceneId));
};

template <>
struct EntityColumns<PlayerStorySelectEntity> {
  using enum EAttributeType;
  using E = PlayerStorySelectEntity;
  // The key is autoincremented, unlike in the two story tables above. With AUTOINCREMENT, SQLite
  // does not hand the id of a deleted row to a new one.
  static constexpr auto columns = std::make_tuple(
      Col("id", &E::Id, PrimaryKeyAutoincrement, "1"), Col("chara_id", &E::CharaId, Integer, "1"),
      Col("chapter_id", &E::ChapterId, Integer, "1"), Col("scene_id", &E::SceneId),
      Col("jump_label", &E::JumpLabel, Text, "0"), Col("is_selected", &E::IsSelected));
};

template <>
struct EntityColumns<PlayerStoryReadEntity> {
  using enum EAttributeType;
  using E = PlayerStoryReadEntity;
  // The two inner quotes are the SQL literal for an empty text, matching the std::string fields,
  // which start empty.
  static constexpr auto columns = std::make_tuple(Col("id", &E::Id, PrimaryKeyAutoincrement, "1"),
                                                  Col("label", &E::Label, Text, "''"),
                                                  Col("read_lines", &E::ReadLines, Text, "''"));
};

// Both flags are integer columns behind integer fields, and the entity turns them into yes or no
// by comparing with 1. A default-constructed announcement holds 0 in both, so it answers false to
// both questions.
template <>
struct EntityColumns<PlayerAnnounceEntity> {
  using enum EAttributeType;
  using E = PlayerAnnounceEntity;
  static constexpr auto columns = std::make_tuple(Col("id", &E::Id, PrimaryKeyAutoincrement, "1"),
                                                  Col("boot_view", &E::BootView),
                                                  Col("confirmation_state", &E::ConfirmationState));
};

}  // namespace Lark
