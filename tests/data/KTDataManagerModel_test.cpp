// The entity cache: observers' access marks, collections, loaders and the saves.
#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

#include <limits>

#include "data/KTDataManager.h"
#include "data/PlayerStoryRepair.h"
#include "support/DataFixture.h"
#include "support/SqlProbe.h"

namespace Lark::test {
namespace {

using Lark::test::DenyOn;
using Lark::test::QueryInt;
using Lark::test::QueryText;

// Helpers for comparing the cached entities with the rows in the database. The handle is asked for
// at each call and not kept, because a test may restart in between.
class EntityCache : public Lark::test::DataFixture {
 protected:
  sqlite3* Db() { return KD::I().Connection().Handle(); }
  // SQLite counts the rows changed since the connection was opened, so only differences taken on
  // the same open connection mean anything.
  int Changes() { return sqlite3_total_changes(Db()); }
  void AddStories(int n) {
    auto& list = KD::M().PlayerStoryList;
    for (int i = 0; i < n; ++i) {
      // The first argument is the Id and the fourth the SceneId, so the stories get scenes 1 to n.
      // The Id comes from the list itself, which keeps keys distinct when stories are added in
      // several calls.
      list.Add(PlayerStoryEntity(list.CreateIndex(), 1, 1, i + 1, 1, 0, 0, 1, 1, 100));
    }
  }
};

TEST_F(EntityCache, AReadMarksTheObserverAndASecondSaveWritesNothing) {
  Start();
  ASSERT_EQ(KD::M().SavePlayerData(), 0);  // whatever start-up touched
  Frame();
  // Taken after a frame, so that work queued by the first save is not counted. No frame runs until
  // the last count, because the token renewal after a checked write would add changes of its own.
  int before = Changes();
  EXPECT_EQ(KD::M().SavePlayerData(), 0);
  EXPECT_EQ(Changes(), before);

  (void)KD::M().PlayerEntity.Value().ChipCount;  // a read, nothing changed
  // Value() hands out a reference that can be written through, so the cache treats each access as
  // a possible change. The save below therefore writes one row although nothing differs.
  EXPECT_TRUE(KD::M().PlayerEntity.AccessedAfterSave());
  ASSERT_EQ(KD::M().SavePlayerEntity(), 0);
  EXPECT_EQ(Changes(), before + 1);
  EXPECT_FALSE(KD::M().PlayerEntity.AccessedAfterSave());
  ASSERT_EQ(KD::M().SavePlayerEntity(), 0);
  EXPECT_EQ(Changes(), before + 1);

  // A collection: counting does not mark it, iterating does.
  auto& list = KD::M().PlayerStoryStateList;
  (void)list.Count();
  EXPECT_FALSE(list.AccessedAfterSave());
  // Iterating gives out the elements by reference, so it has to count as a possible change, as
  // Value() does.
  for (auto& s : list) (void)s;
  EXPECT_TRUE(list.AccessedAfterSave());
}

TEST_F(EntityCache, AFailedSaveKeepsTheMarkSoTheNextSaveWritesIt) {
  Start();
  Frame();
  KD::M().PlayerEntity.Value().ChipCount = 33;
  KD::M().PlayerStoryList.Value();
  AddStories(2);
  {
    // The denial lasts until the end of the block, so the later SavePlayerData can write the same
    // table.
    DenyOn deny(Db(), SQLITE_UPDATE, "player_info");
    EXPECT_NE(KD::M().SavePlayerEntity(), 0);
  }
  {
    DenyOn deny(Db(), SQLITE_INSERT, "player_story");
    EXPECT_NE(KD::M().SavePlayerStoryList(), 0);
  }
  EXPECT_TRUE(KD::M().PlayerEntity.AccessedAfterSave());
  EXPECT_TRUE(KD::M().PlayerStoryList.AccessedAfterSave());
  // Nothing is touched again before this save. It finds the work only through the marks that the
  // two failed saves left in place.
  ASSERT_EQ(KD::M().SavePlayerData(), 0);
  EXPECT_EQ(QueryInt(Db(), "SELECT chip_count FROM player_info;"), 33);
  EXPECT_EQ(QueryInt(Db(), "SELECT count(*) FROM player_story;"), 2);
}

// Numbers and flags reach their columns as numbers, texts as texts, and read back the same, at
// the edges of their types too.
TEST_F(EntityCache, ASaveStoresEveryFieldAsItsColumnsTypeAndReadsItBack) {
  Start();
  auto& p = KD::M().PlayerEntity.Value();
  p.ChipCount = -7;
  p.LastReviewAppealedAt = std::numeric_limits<int64_t>::max();
  p.LastIntroduceAppAt = std::numeric_limits<int64_t>::min();
  p.CanReview = false;
  p.EnableNoti = true;
  p.BgmVolume = 0.1f;
  // The leading zero would be lost if the text were stored as a number. The quotes in FirstName
  // would break a statement built by pasting values together, and the missing LastName must become
  // NULL, not an empty text.
  p.UserId = "0123";
  p.LastName = std::nullopt;
  p.FirstName = "O'Neil \"x\"";
  KD::M().PlayerStoryList.Add(
      PlayerStoryEntity(1, 6, 9, 5, 2, -1, std::numeric_limits<int>::max(), 3, 1, 1LL << 40));
  ASSERT_EQ(KD::M().SavePlayerData(), 0);

  // The type names are joined without a separator, in column order: four integers, one real, a
  // text, a null and a text. Reading the values back would not show a number stored as text, but
  // typeof does.
  EXPECT_EQ(QueryText(Db(),
                      "SELECT typeof(chip_count) || typeof(last_review_appeal_at) || "
                      "typeof(can_review) || typeof(enable_noti) || typeof(bgm_volume) || "
                      "typeof(user_id) || typeof(last_name) || typeof(first_name) "
                      "FROM player_info;"),
            "integerintegerintegerintegerrealtextnulltext");
  EXPECT_EQ(QueryText(Db(), "SELECT typeof(neet_point) || typeof(created_at) FROM player_story;"),
            "integerinteger");

  // The restart makes the checks below read what the tables hold and not the entities still in
  // memory.
  Restart();
  const PlayerEntity& q = KD::M().PlayerEntity.Peek();
  EXPECT_EQ(q.ChipCount, -7);
  EXPECT_EQ(q.LastReviewAppealedAt, std::numeric_limits<int64_t>::max());
  EXPECT_EQ(q.LastIntroduceAppAt, std::numeric_limits<int64_t>::min());
  EXPECT_FALSE(q.CanReview);
  EXPECT_TRUE(q.EnableNoti);
  EXPECT_FLOAT_EQ(q.BgmVolume, 0.1f);
  EXPECT_EQ(q.UserId, "0123");
  EXPECT_EQ(q.LastName, std::nullopt);
  EXPECT_EQ(q.FirstName, "O'Neil \"x\"");
  std::vector<PlayerStoryEntity> stories;
  ASSERT_TRUE(KD::I().GetAllEntityDataList(stories, PlayerStoryEntity::TableName));
  ASSERT_EQ(stories.size(), 1u);
  EXPECT_EQ(stories[0].NeetPoint, -1);
  EXPECT_EQ(stories[0].StarPoint, std::numeric_limits<int>::max());
  EXPECT_EQ(stories[0].CreatedAt, 1LL << 40);
}

TEST_F(EntityCache, LoadingKeepsTheHighestIndexSoNewKeysNeverRepeat) {
  Start();
  AddStories(3);
  ASSERT_EQ(KD::M().SavePlayerStoryList(), 0);
  Restart();
  auto& list = KD::M().PlayerStoryList;
  ASSERT_TRUE(KD::I().GetAllPlayerEntityDataList(list, PlayerStoryEntity::TableName));
  EXPECT_EQ(list.Count(), 3u);
  EXPECT_EQ(list.CurrentMaxIndex, 3);
  list.Add(PlayerStoryEntity(list.CreateIndex(), 2, 1, 1, 1, 0, 0, 1, 1, 5));
  EXPECT_EQ(list.Peek().back().Id, 4);
  // CreateIndex gives 5 here and again after Clear, so asking for an index does not use it up;
  // adding an entity does. Clear keeps the highest index, otherwise a new story could take the key
  // of a row already saved.
  EXPECT_EQ(list.CreateIndex(), 5);  // n + 2 after n loaded and one added
  list.Clear();
  EXPECT_EQ(list.CreateIndex(), 5);
}

TEST_F(EntityCache, DeletedEntitiesLeaveTheLiveListButAreStillSaved) {
  Start();
  AddStories(4);
  auto& list = KD::M().PlayerStoryList;
  list.Delete([](const PlayerStoryEntity& e) { return e.SceneId % 2 == 0; });
  EXPECT_EQ(list.Count(), 2u);
  EXPECT_EQ(list.CurrentDeletedCache.size(), 2u);
  EXPECT_EQ(list.GetElement([](const PlayerStoryEntity& e) { return e.SceneId == 2; }), nullptr);
  // Live entities come first and deleted ones after them. With scenes 2 and 4 deleted the order is
  // 1, 3, 2, 4, so position 2 holds scene 2.
  auto all = list.CurrentAllCache();
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[2].SceneId, 2);
  EXPECT_TRUE(all[2].LogicallyDeleted());
  list.DeleteFirstElement();
  EXPECT_EQ(list.Count(), 1u);
  ASSERT_EQ(KD::M().SavePlayerStoryList(), 0);
  // This is the first save of the test, so all four rows come from it, including the three stories
  // that are no longer in the live list.
  EXPECT_EQ(QueryInt(Db(), "SELECT count(*) FROM player_story;"), 4);
}

TEST_F(EntityCache, RepairRewritesInOneTransactionAndReloadsOnlyAfterACommit) {
  Start();
  auto& list = KD::M().PlayerStoryList;
  list.Add(PlayerStoryEntity(1, 1, 1, 1, 2, 0, 0, 1, 1, 5));
  list.Add(PlayerStoryEntity(2, 1, 1, 0, 0, 0, 0, 1, 0, 5));  // broken
  list.Add(PlayerStoryEntity(3, 1, 1, 2, 1, 0, 0, 1, 1, 5));
  ASSERT_EQ(KD::M().SavePlayerStoryList(), 0);

  {
    DenyOn deny(Db(), SQLITE_INSERT, "player_story");
    // Inserts are refused, so the rewrite fails and is rolled back as a whole. Without the
    // transaction the old rows could be gone with nothing in their place.
    EXPECT_NE(RepairPlayerStory(KD::I()), 0);
  }
  // The table keeps all three rows; memory keeps the repaired two, marked for saving.
  EXPECT_EQ(QueryInt(Db(), "SELECT count(*) FROM player_story;"), 3);
  ASSERT_EQ(list.Count(), 2u);
  // The broken story is dropped and the rest are renumbered without a gap, so the story that had
  // Id 3 and scene 2 now has Id 2.
  EXPECT_EQ(list.Peek()[1].Id, 2);
  EXPECT_EQ(list.Peek()[1].SceneId, 2);
  EXPECT_TRUE(list.AccessedAfterSave());

  list.Add(PlayerStoryEntity(9, 1, 1, 0, 0, 0, 0, 1, 0, 5));  // broken again
  ASSERT_EQ(RepairPlayerStory(KD::I()), 0);
  EXPECT_EQ(QueryInt(Db(), "SELECT count(*) FROM player_story;"), 2);
  // A highest id of 2 shows that the rewrite stored the new numbers and that neither the old row 3
  // nor the broken story 9 is left.
  EXPECT_EQ(QueryInt(Db(), "SELECT max(id) FROM player_story;"), 2);
  EXPECT_EQ(list.Count(), 2u);
  EXPECT_EQ(list.Peek()[0].ChapterState, 2);
}

TEST_F(EntityCache, MasterListsReadByColumnNameAndFailOnAnUnfittingValue) {
  Start();
  BaseDAO& dao = KD::I().GetBaseDAO("story");
  std::vector<std::string> names = {"id",       "chara_id",    "chapter",         "start_date",
                                    "end_date", "version_ios", "version_android", "extra"};
  // Every column starts as text, and the three integer ones are then replaced by position, so this
  // order has to match that of the names.
  std::vector<std::string> decls(8, "TEXT NOT NULL");
  decls[0] = "INTEGER PRIMARY KEY NOT NULL";
  decls[1] = decls[2] = "INTEGER NOT NULL";
  ASSERT_EQ(dao.CreateTable(decls, names), 0);
  // The values are given by column, not by row: each inner list holds one column's values for both
  // rows. The second entries therefore make up the second story, with chapter 2 and
  // version_android 1.0.0.
  ASSERT_EQ(dao.InsertData(decls, names,
                           {{"1", "2"},
                            {"1", "1"},
                            {"1", "2"},
                            {"null", "2024-1-1 0:00:00"},
                            {"", ""},
                            {"", ""},
                            {"", "1.0.0"},
                            {"x", "y"}}),
            0);
  std::vector<StoryEntity> stories;
  ASSERT_TRUE(KD::I().GetAllEntityDataList(stories, "story"));
  ASSERT_EQ(stories.size(), 2u);
  // The word "null" is ordinary text here and must not turn into a database NULL.
  EXPECT_EQ(stories[0].StartDate, "null");
  EXPECT_EQ(stories[1].VersionAndroid, "1.0.0");
  EXPECT_EQ(stories[1].Chapter, 2);

  BaseDAO& words = KD::I().GetBaseDAO("ng_word");
  ASSERT_EQ(words.CreateTable({"INTEGER PRIMARY KEY NOT NULL", "TEXT NOT NULL", "TEXT NOT NULL"},
                              {"id", "type", "word"}),
            0);
  ASSERT_EQ(words.InsertData({"INTEGER PRIMARY KEY NOT NULL", "TEXT NOT NULL", "TEXT NOT NULL"},
                             {"id", "type", "word"}, {{"1"}, {"exact"}, {"w"}}),
            0);
  std::vector<NgWordEntity> ng;
  int before = ErrorCount();
  // The load reports failure and logs an error, so a value that does not fit is not quietly read
  // as 0.
  EXPECT_FALSE(KD::I().GetAllEntityDataList(ng, "ng_word"));  // text where an int is required
  EXPECT_GT(ErrorCount(), before);
}

}  // namespace
}  // namespace Lark::test
