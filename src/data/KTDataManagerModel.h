// Every table in memory: after start-up the game reads and changes data only here, and saves the
// player's tables from here.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "data/DataTable.h"
#include "data/EntityCodec.h"
#include "data/EntityCollectionObserver.h"
#include "data/EntityObserver.h"
#include "data/MasterEntities.h"
#include "data/PlayerEntities.h"

namespace Lark {

class KTDataManager;

class KTDataManagerModel {
 public:
  enum DownloadTypes : int { Version = 1, Game = 2, BroadCast = 65535 };

  explicit KTDataManagerModel(KTDataManager* owner = nullptr) : owner_(owner) {}

  int ReadyFlag = 0;
  EntityObserver<Lark::PlayerEntity> PlayerEntity;
  EntityCollectionObserver<PlayerStoryEntity> PlayerStoryList;
  EntityCollectionObserver<PlayerStoryStateEntity> PlayerStoryStateList;
  EntityCollectionObserver<PlayerAnnounceEntity> PlayerAnnounceList;
  EntityCollectionObserver<PlayerStorySelectEntity> PlayerStorySelectList;
  EntityCollectionObserver<PlayerStoryReadEntity> PlayerStoryReadList;
  std::optional<Lark::PlayerHashEntity> PlayerHashEntity;
  std::optional<Lark::PlayerDataMigrationEntity> PlayerDataMigrationEntity;
  std::optional<Lark::VersionEntity> VersionEntity;
  std::vector<ReleasedResourceEntity> ReleasedResourceList;
  std::vector<WordEntity> WordList;
  std::vector<ParameterEntity> ParameterList;
  std::vector<PushEntity> PushList;
  std::vector<SdkIdsEntity> SdkIdsList;
  std::vector<NgWordEntity> NgWordList;
  std::vector<AnnounceEntity> AnnounceList;
  std::vector<SummaryEntity> SummaryList;
  std::vector<CharacterEntity> CharacterList;
  std::vector<HomeCharacterEntity> HomeCharacterList;
  std::vector<HelpEntity> HelpList;
  std::vector<TutorialEntity> TutorialList;
  std::vector<StoryEntity> StoryList;
  std::vector<EventBannerEntity> EventBannerList;

  // The reader of T's table; nothing when the row does not fit it.
  template <typename T>
  static std::optional<T> ConvertToEntity(const DataRow& row) {
    auto e = ReadEntity<T>(row);
    if constexpr (std::is_same_v<T, Lark::PlayerEntity>) {
      if (e) e->IsInited = true;
    }
    return e;
  }

  void SetReady(int type) { ReadyFlag |= type; }
  bool IsReady(int type) const { return (type & ~ReadyFlag) == 0; }
  void InitReady() { ReadyFlag = 0; }
  void SetAllReady() { ReadyFlag = BroadCast; }
  bool IsLocalVersionOld(int type) const;

  // Saves; each returns 0, or non-zero when a write failed. A failure is logged and its mark
  // stays set, so the next save writes the change again: a caller that only needs that may
  // discard the result, and says so.
  [[nodiscard]] int SavePlayerEntity();
  [[nodiscard]] int SavePlayerData();
  [[nodiscard]] int SavePlayerStoryList(bool isDrop = false);
  [[nodiscard]] int SavePlayerStoryStateList();
  [[nodiscard]] int SavePlayerAnnounceList();
  [[nodiscard]] int SavePlayerStorySelectList();
  [[nodiscard]] int SavePlayerStoryReadList();
  [[nodiscard]] int SavePlayerDataMigrationEntity();

 private:
  KTDataManager* owner_;
};

}  // namespace Lark
