// The master tables the game reads, one entity per table. Their declarations come with the master
// file; only the names and value kinds below are fixed.
#pragma once

#include <vector>

#include "data/EntityBase.h"

namespace Lark {

// Entries open only within a period (dates "yyyy-M-d H:mm:ss", empty or "null" unbounded) and
// from an application version on.
class CommonUnlockEntity : public KTEntityMaster {
 public:
  // Both dates stay as text here; whoever checks the period has to parse them and handle the
  // unbounded forms.
  std::string StartDate;
  std::string EndDate;
  // One minimum version for each platform, so an entry can open on one before the other.
  std::string VersionIOS;
  std::string VersionAndroid;
};

// The model keeps at most one of these, as an optional, so code has to test for it before use, as
// IsLocalVersionOld does.
class VersionEntity : public KTEntityMaster {
 public:
  static constexpr const char* TableName = "version_info";
  // Numbers in these entities start at 0 because a default-constructed object would otherwise hold
  // indeterminate values; strings start empty by themselves.
  int Id = 0;
  // IsLocalVersionOld compares this with the player's own GameVersion; a higher number here makes
  // the local data old.
  int GameVersion = 0;
  std::string MinVersionIos;
  std::string MinVersionAndroid;
  std::string ForceUpdateLinkIos;
  std::string ForceUpdateLinkAndroid;
  int EveryTimeUpdate = 0;
  int AreaVersion = 0;  // not read from the table
  // Has no entry in the column list below either, so it stays 0 after a read unless other code
  // sets it.
  int EventAreaVersion = 0;
};

// Pairs one application version with a resource version for each platform.
class ReleasedResourceEntity : public KTEntityMaster {
 public:
  static constexpr const char* TableName = "released_resource";
  int Id = 0;
  std::string AppVersion;
  std::string IOsResVersion;
  std::string AndroidResVersion;
};

// A text looked up by Keyword. Nothing in the type keeps keywords unique; the model holds the rows
// in a plain vector, so a lookup has to search it.
class WordEntity : public KTEntityMaster {
 public:
  static constexpr const char* TableName = "word";
  int Id = 0;
  std::string Keyword;
  std::string Text;
};

// The numeric counterpart of WordEntity, with a number under each keyword.
class ParameterEntity : public KTEntityMaster {
 public:
  static constexpr const char* TableName = "parameter";
  int Id = 0;
  std::string Keyword;
  // A float holds whole numbers exactly only up to 16777216; 16777217 would be kept as 16777216,
  // so large IDs do not belong here.
  float Number = 0;
};

class PushEntity : public KTEntityMaster {
 public:
  static constexpr const char* TableName = "push";
  int Id = 0;
  int Time = 0;
  std::string Title;
  std::string Desc;
};

// One keyword with a value for each platform; the reader picks the field that matches the running
// one.
class SdkIdsEntity : public KTEntityMaster {
 public:
  static constexpr const char* TableName = "sdk_ids";
  int Id = 0;
  std::string Keyword;
  std::string IOS;
  std::string Android;
};

// Type is a plain int with no enum here, so an unknown value from the table is not caught by the
// type.
class NgWordEntity : public KTEntityMaster {
 public:
  static constexpr const char* TableName = "ng_word";
  int Id = 0;
  int Type = 0;
  std::string Word;
};

// Has its own StartDate and EndDate rather than deriving from CommonUnlockEntity, so code written
// for that base does not accept it, and it has no version limits.
class AnnounceEntity : public KTEntityMaster {
 public:
  static constexpr const char* TableName = "announce";
  int Id = 0;
  std::string TabType;
  std::string PopupType;
  // The flag is an int like the column it is read from, not a bool.
  int IsStartup = 0;
  std::string DisplayDate;
  std::string StartDate;
  std::string EndDate;
  std::string Title;
  std::string Words;
  std::string Image;
};

// Id numbers the row, while CharaId, Type and Chapter say what the text belongs to; the type does
// not stop two rows from sharing all three.
class SummaryEntity : public KTEntityMaster {
 public:
  static constexpr const char* TableName = "summary";
  int Id = 0;
  int CharaId = 0;
  int Type = 0;
  int Chapter = 0;
  std::string Text;
  std::string StoryBgPath;
};

class CharacterEntity : public KTEntityMaster {
 public:
  static constexpr const char* TableName = "character";
  int Id = 0;
  std::string Intro;
  float NeetEDImgY = 0;
  float StarEDImgY = 0;
};

// CharaId is separate from Id, so one character can have many rows, each with its own combination
// of parts, voice and phrase.
class HomeCharacterEntity : public KTEntityMaster {
 public:
  static constexpr const char* TableName = "home_character";
  int Id = 0;
  int CharaId = 0;
  std::string Type;
  std::string Whole;
  std::string Eye;
  std::string Mouth;
  std::string Pose;
  std::string Sweat;
  std::string Skin;
  std::string Voice;
  std::string Phrase;
};

// The three category levels are repeated as text in each row, so a menu has to be built by
// grouping rows with equal strings.
class HelpEntity : public KTEntityMaster {
 public:
  static constexpr const char* TableName = "help";
  int Id = 0;
  std::string CategoryTop;
  std::string CategorySub;
  std::string CategoryDetail;
  std::string Detail;
  std::string CategoryTopImage;  // not read from the table
};

// The text has only a vertical position, while the arrow has both coordinates.
class TutorialEntity : public KTEntityMaster {
 public:
  static constexpr const char* TableName = "tutorial";
  int Id = 0;
  std::string Type;
  std::string Text;
  float TextPosY = 0;
  float ArrowPosX = 0;
  float ArrowPosY = 0;
  std::string ActiveUI;
};

// The period and version limits are inherited, yet they still need entries in this entity's own
// column list; the base has no list to take them from.
class StoryEntity : public CommonUnlockEntity {
 public:
  static constexpr const char* TableName = "story";
  int Id = 0;
  int CharaId = 0;
  int Chapter = 0;
};

class EventBannerEntity : public CommonUnlockEntity {
 public:
  static constexpr const char* TableName = "event_banner";
  int Id = 0;
  std::string ImagePath;
  std::string Url;
};

// Specialises EntityColumns for one entity. The alias E lets each list write &E::Field without
// repeating the class name, and the variadic part takes any number of columns. It has to follow
// the class definitions, because a member pointer needs a complete type.
#define LARK_COLUMNS(Entity, ...)                                 \
  template <>                                                     \
  struct EntityColumns<Entity> {                                  \
    using E = Entity;                                             \
    static constexpr auto columns = std::make_tuple(__VA_ARGS__); \
  };

// Each entry ties a column name to a member, so a renamed column has to be changed here, and a new
// field without an entry is not filled from the table. Inherited fields name their template
// arguments: &E::StartDate has the type of a CommonUnlockEntity member pointer, and Col<E,
// std::string> makes it convert to one of the derived entity.
LARK_COLUMNS(VersionEntity, Col("id", &E::Id), Col("game_version", &E::GameVersion),
             Col("min_version_ios", &E::MinVersionIos),
             Col("min_version_android", &E::MinVersionAndroid),
             Col("force_update_link_ios", &E::ForceUpdateLinkIos),
             Col("force_update_link_android", &E::ForceUpdateLinkAndroid),
             Col("every_time_update", &E::EveryTimeUpdate))
LARK_COLUMNS(ReleasedResourceEntity, Col("id", &E::Id), Col("app_version", &E::AppVersion),
             Col("ios_res_version", &E::IOsResVersion),
             Col("android_res_version", &E::AndroidResVersion))
LARK_COLUMNS(WordEntity, Col("id", &E::Id), Col("keyword", &E::Keyword), Col("text", &E::Text))
LARK_COLUMNS(ParameterEntity, Col("id", &E::Id), Col("keyword", &E::Keyword),
             Col("number", &E::Number))
LARK_COLUMNS(PushEntity, Col("id", &E::Id), Col("time", &E::Time), Col("title", &E::Title),
             Col("desc", &E::Desc))
LARK_COLUMNS(SdkIdsEntity, Col("id", &E::Id), Col("keyword", &E::Keyword), Col("ios", &E::IOS),
             Col("android", &E::Android))
LARK_COLUMNS(NgWordEntity, Col("id", &E::Id), Col("type", &E::Type), Col("word", &E::Word))
LARK_COLUMNS(AnnounceEntity, Col("id", &E::Id), Col("tab_type", &E::TabType),
             Col("popup_type", &E::PopupType), Col("is_startup", &E::IsStartup),
             Col("display_date", &E::DisplayDate), Col("start_date", &E::StartDate),
             Col("end_date", &E::EndDate), Col("title", &E::Title), Col("words", &E::Words),
             Col("image", &E::Image))
LARK_COLUMNS(SummaryEntity, Col("id", &E::Id), Col("chara_id", &E::CharaId), Col("type", &E::Type),
             Col("chapter", &E::Chapter), Col("text", &E::Text),
             Col("story_bg_path", &E::StoryBgPath))
LARK_COLUMNS(CharacterEntity, Col("id", &E::Id), Col("intro", &E::Intro),
             Col("neet_ed_img_y", &E::NeetEDImgY), Col("star_ed_img_y", &E::StarEDImgY))
LARK_COLUMNS(HomeCharacterEntity, Col("id", &E::Id), Col("chara_id", &E::CharaId),
             Col("type", &E::Type), Col("whole", &E::Whole), Col("eye", &E::Eye),
             Col("mouth", &E::Mouth), Col("pose", &E::Pose), Col("sweat", &E::Sweat),
             Col("skin", &E::Skin), Col("voice", &E::Voice), Col("phrase", &E::Phrase))
LARK_COLUMNS(HelpEntity, Col("id", &E::Id), Col("category_top", &E::CategoryTop),
             Col("category_sub", &E::CategorySub), Col("category_detail", &E::CategoryDetail),
             Col("detail", &E::Detail))
LARK_COLUMNS(TutorialEntity, Col("id", &E::Id), Col("type", &E::Type), Col("text", &E::Text),
             Col("text_pos_y", &E::TextPosY), Col("arrow_pos_x", &E::ArrowPosX),
             Col("arrow_pos_y", &E::ArrowPosY), Col("active_ui", &E::ActiveUI))
LARK_COLUMNS(StoryEntity, Col("id", &E::Id), Col("chara_id", &E::CharaId),
             Col("chapter", &E::Chapter), Col<E, std::string>("start_date", &E::StartDate),
             Col<E, std::string>("end_date", &E::EndDate),
             Col<E, std::string>("version_ios", &E::VersionIOS),
             Col<E, std::string>("version_android", &E::VersionAndroid))
LARK_COLUMNS(EventBannerEntity, Col("id", &E::Id), Col("image_path", &E::ImagePath),
             Col("url", &E::Url), Col<E, std::string>("start_date", &E::StartDate),
             Col<E, std::string>("end_date", &E::EndDate),
             Col<E, std::string>("version_ios", &E::VersionIOS),
             Col<E, std::string>("version_android", &E::VersionAndroid))

#undef LARK_COLUMNS

}  // namespace Lark
