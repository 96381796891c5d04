// The token shared by the database and the key-value store.
#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

#include <filesystem>

#include "data/ConsistencyToken.h"
#include "data/KTDataManager.h"
#include "data/SecureStoreUtility.h"
#include "support/DataFixture.h"
#include "support/SqlProbe.h"

namespace Lark::test {
namespace {

namespace fs = std::filesystem;

class Token : public Lark::test::DataFixture {
 protected:
  std::string KvToken() { return SecureStoreUtility::Store().GetString("tmp?tag=h").value_or(""); }
  std::string DbToken() {
    return Lark::test::QueryText(KD::I().Connection().Handle(),
                                 "SELECT hash FROM player_hash_info WHERE id = 1;")
        .value_or("<none>");
  }
  // One checked write of the player row.
  void Write(int chips) {
    KD::M().PlayerEntity.Value().ChipCount = chips;
    ASSERT_EQ(KD::M().SavePlayerEntity(), 0);
  }
  int64_t Renewals() { return KD::I().Token()->RenewalCount(); }
  // A change to each of the four tables a pause save writes.
  void Change(int n) {
    auto& m = KD::M();
    m.PlayerEntity.Value().ChipCount = n;
    m.PlayerStoryList.Add(PlayerStoryEntity(n, 1, 1, n, 1, 0, 0, 1, 1, n));
    m.PlayerStoryStateList.Value()[0].CountOfLap = n;
    PlayerStorySelectEntity s;
    s.Id = n;
    s.JumpLabel = "choice_" + std::to_string(n);
    m.PlayerStorySelectList.Add(s);
  }
  // What those four tables hold.
  std::string Tables() {
    sqlite3* db = KD::I().Connection().Handle();
    return Lark::test::QueryText(
               db,
               "SELECT (SELECT chip_count FROM player_info) || '/' || "
               "(SELECT count(*) || ',' || ifnull(sum(scene_id), 0) FROM player_story) || '/' || "
               "(SELECT ifnull(group_concat(count_of_lap), '') FROM player_story_state) || '/' || "
               "(SELECT ifnull(group_concat(jump_label), '') FROM player_story_select);")
        .value_or("<none>");
  }
  // Whether each of the four tables holds the change `n`.
  bool Holds(int n) {
    const std::string v = std::to_string(n);
    return Lark::test::QueryInt(
               KD::I().Connection().Handle(),
               "SELECT (SELECT chip_count FROM player_info) = " + v +
                   " AND (SELECT count(*) FROM player_story WHERE id = " + v +
                   ") = 1 AND (SELECT count_of_lap FROM player_story_state WHERE id = 1) = " + v +
                   " AND (SELECT count(*) FROM player_story_select WHERE id = " + v + ") = 1;") ==
           1;
  }
  // A start whose four tables already hold one save.
  void StartSaved() {
    Start();
    KD::M().PlayerStoryStateList.Add(PlayerStoryStateEntity(1));
    Change(1);
    ASSERT_EQ(KD::M().SavePlayerData(), 0);
    Frame();
  }
};

TEST_F(Token, SeveralCheckedWritesInOneFrameLeaveTheSameTokenInBothPlaces) {
  Start();
  Frame();
  std::string before = KvToken();
  for (int i = 0; i < 4; ++i) Write(i);
  // Nothing renews inside the frame; the renewals run afterwards, in order.
  EXPECT_EQ(KvToken(), before);
  Frame();
  EXPECT_EQ(KvToken(), DbToken());
  EXPECT_EQ(KD::M().PlayerHashEntity->Hash, KvToken());
  Write(9);
  Frame();
  EXPECT_EQ(device_->quits, 0);
  EXPECT_EQ(KvToken(), DbToken());
}

TEST_F(Token, AnOlderCopyOfTheDatabaseIsRefusedAtThisAndEveryLaterStart) {
  Start();
  Write(1);
  Frame();
  KD::I().CloseDatabase();
  fs::copy_file(Path("tmp.png"), Path("old.png"));
  Write(2);
  Frame();
  Write(3);
  Frame();
  KD::I().CloseDatabase();
  fs::rename(Path("old.png"), Path("tmp.png"));

  // The older copy's token is loaded; the key-value store has the newer one. Launching again
  // and again must not make the two agree.
  for (int start = 1; start <= 3; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    Restart();
    std::string kv = KvToken(), db = DbToken();
    ASSERT_NE(kv, db);
    const int quits = device_->quits;
    Write(4);  // the check schedules the end; the write itself goes on
    EXPECT_EQ(SecureStoreUtility::Store().GetInt("tmp?tag=m"), 1);
    // Later checked writes of the same frame are refused, and the renewals the first one queued
    // do nothing.
    KD::M().PlayerEntity.Value().ChipCount = 5;
    EXPECT_NE(KD::M().SavePlayerEntity(), 0);
    Frame();
    EXPECT_EQ(device_->quits, quits + 1);
    EXPECT_EQ(KvToken(), kv);
    EXPECT_EQ(DbToken(), db);
    KD::M().PlayerEntity.Value().ChipCount = 6;
    EXPECT_NE(KD::M().SavePlayerEntity(), 0);
    Frame();
    EXPECT_EQ(KvToken(), kv);
    EXPECT_EQ(DbToken(), db);
  }
}

TEST_F(Token, AnInterruptedRenewalIsCompletedAtTheNextStart) {
  Start();
  Frame();
  {
    // The renewal's table write fails after the key-value store took the new token, as if the
    // process had died in between.
    Lark::test::DenyOn deny(KD::I().Connection().Handle(), SQLITE_UPDATE, "player_hash_info");
    Write(5);
    Frame();
  }
  ASSERT_NE(KvToken(), DbToken());
  Restart();
  Write(6);
  Frame();
  EXPECT_EQ(device_->quits, 0);
  EXPECT_EQ(KvToken(), DbToken());
  EXPECT_EQ(SecureStoreUtility::Store().GetString("tmp?tag=p"), "");

  // The record of that renewal is spent: the older copy trick still ends the application.
  KD::I().CloseDatabase();
  fs::copy_file(Path("tmp.png"), Path("old.png"));
  Write(7);
  Frame();
  KD::I().CloseDatabase();
  fs::rename(Path("old.png"), Path("tmp.png"));
  Restart();
  Write(8);
  Frame();
  EXPECT_EQ(device_->quits, 1);
}

// Only a record naming exactly the database's token and the key-value token, as "old:new", is an
// interrupted renewal; anything near it is an older copy.
TEST_F(Token, OnlyARecordOfExactlyOldColonNewCompletesARenewal) {
  Start();
  Frame();
  {
    Lark::test::DenyOn deny(KD::I().Connection().Handle(), SQLITE_UPDATE, "player_hash_info");
    Write(5);
    Frame();
  }
  const std::string db = DbToken(), kv = KvToken();
  ASSERT_NE(db, kv);
  ASSERT_EQ(SecureStoreUtility::Store().GetString("tmp?tag=p"), db + ":" + kv);
  KD::I().CloseDatabase();
  fs::copy_file(Path("tmp.png"), Path("interrupted.png"));

  struct Case {
    std::string record;
    bool completes;
  };
  const Case cases[] = {
      {db + ":" + kv, true},
      {db + ":" + kv + "x", false},
      {"x" + db + ":" + kv, false},
      {db + ":" + kv + ":", false},
      {db + ":", false},
      {":" + kv, false},
      {db + kv, false},
      {kv + ":" + db, false},
      {db + ";" + kv, false},
      {" " + db + ":" + kv, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("record \"" + c.record + "\"");
    KD::I().CloseDatabase();
    fs::copy_file(Path("interrupted.png"), Path("tmp.png"), fs::copy_options::overwrite_existing);
    ASSERT_TRUE(
        SecureStoreUtility::Store().SetStrings({{"tmp?tag=h", kv}, {"tmp?tag=p", c.record}}).ok());
    Restart();
    const int quits = device_->quits;
    KD::M().PlayerEntity.Value().ChipCount = 6;
    (void)KD::M().SavePlayerEntity();
    Frame();
    EXPECT_EQ(device_->quits, quits + (c.completes ? 0 : 1));
    EXPECT_EQ(KvToken() == DbToken(), c.completes);
  }
}

TEST_F(Token, ACrashBeforeTheFirstTokenReachedTheTableRecovers) {
  {
    auto& dm = KD::I();
    ASSERT_EQ(dm.Connection().Acquire(), SQLITE_OK);
    Lark::test::DenyOn deny(dm.Connection().Handle(), SQLITE_UPDATE, "player_hash_info");
    dm.InitPlayerDAO();
  }
  ASSERT_NE(KvToken(), DbToken());
  Restart();
  Write(1);
  Frame();
  EXPECT_EQ(device_->quits, 0);
  EXPECT_EQ(KvToken(), DbToken());
}

// The checked writes of one frame are covered by one renewal; a save renews inside its own
// transaction, which also covers the writes of the frame before it, but not those after it.
TEST_F(Token, OneRenewalCoversTheCheckedWritesOfAFrame) {
  StartSaved();
  int64_t before = Renewals();
  for (int i = 0; i < 4; ++i) Write(i);
  Frame();
  EXPECT_EQ(Renewals(), before + 1);
  EXPECT_EQ(KvToken(), DbToken());

  before = Renewals();
  Write(10);
  Change(11);
  ASSERT_EQ(KD::M().SavePlayerData(), 0);
  const std::string saved = KvToken();
  EXPECT_EQ(saved, DbToken());  // renewed with the tables, before the frame ends
  Frame();
  EXPECT_EQ(Renewals(), before + 1);
  EXPECT_EQ(KvToken(), saved);

  Change(12);
  ASSERT_EQ(KD::M().SavePlayerData(), 0);
  Write(13);
  Frame();
  EXPECT_EQ(Renewals(), before + 3);
  EXPECT_NE(KvToken(), saved);
  EXPECT_EQ(KvToken(), DbToken());
  EXPECT_EQ(SecureStoreUtility::Store().GetString("tmp?tag=p"), "");
  EXPECT_EQ(device_->quits, 0);
}

// A pause save writes its tables and the token together: a write failing anywhere in it leaves
// every table as it was, keeps every change for the next save, and the two tokens recoverable.
TEST_F(Token, ASaveFailingAnywhereLeavesTablesAndTokenAsTheyWere) {
  struct Case {
    const char* table;
    int action;
  };
  const Case cases[] = {
      {"player_info", SQLITE_UPDATE},        {"player_story", SQLITE_INSERT},
      {"player_story_state", SQLITE_INSERT}, {"player_story_select", SQLITE_INSERT},
      {"player_hash_info", SQLITE_UPDATE},  // the token row, last in the transaction
  };
  int n = 10;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    Restart();
    KD::M().PlayerStoryStateList.Add(PlayerStoryStateEntity(1));
    Change(++n);
    ASSERT_EQ(KD::M().SavePlayerData(), 0);
    Frame();
    const std::string tables = Tables(), token = DbToken();
    ASSERT_TRUE(Holds(n));
    ASSERT_EQ(KvToken(), token);

    Change(++n);
    {
      Lark::test::DenyOn deny(KD::I().Connection().Handle(), c.action, c.table);
      EXPECT_NE(KD::M().SavePlayerData(), 0);
    }
    EXPECT_EQ(Tables(), tables);
    EXPECT_EQ(DbToken(), token);
    EXPECT_EQ(KD::M().PlayerHashEntity->Hash, token);
    Frame();
    EXPECT_EQ(DbToken(), token);

    // The next save writes every change; the token ends up the same in both places.
    ASSERT_EQ(KD::M().SavePlayerData(), 0);
    Frame();
    EXPECT_TRUE(Holds(n));
    EXPECT_EQ(KvToken(), DbToken());
    EXPECT_NE(DbToken(), token);
    Restart();
    Write(1);
    Frame();
    EXPECT_EQ(device_->quits, 0);
    EXPECT_EQ(KvToken(), DbToken());
  }
}

// The token row failing after the key-value store took the new token is the interrupted renewal
// of before: the next start completes it, and the tables stay as before the failed save.
TEST_F(Token, ASaveWhoseTokenRowFailedIsCompletedAtTheNextStart) {
  StartSaved();
  const std::string tables = Tables();
  Change(2);
  {
    Lark::test::DenyOn deny(KD::I().Connection().Handle(), SQLITE_UPDATE, "player_hash_info");
    EXPECT_NE(KD::M().SavePlayerData(), 0);
  }
  const std::string db = DbToken(), kv = KvToken();
  ASSERT_NE(db, kv);
  EXPECT_EQ(SecureStoreUtility::Store().GetString("tmp?tag=p"), db + ":" + kv);
  Restart();
  EXPECT_EQ(Tables(), tables);
  Write(3);
  Frame();
  EXPECT_EQ(device_->quits, 0);
  EXPECT_EQ(KvToken(), DbToken());
  EXPECT_EQ(SecureStoreUtility::Store().GetString("tmp?tag=p"), "");
}

// After a mismatch a save writes its tables once more (the write that found it), renews nothing,
// and every later save is refused.
TEST_F(Token, ASaveAfterAMismatchRenewsNothingAndTheNextIsRefused) {
  StartSaved();
  KD::I().CloseDatabase();
  fs::copy_file(Path("tmp.png"), Path("old.png"));
  Change(2);
  ASSERT_EQ(KD::M().SavePlayerData(), 0);
  Frame();
  KD::I().CloseDatabase();
  fs::rename(Path("old.png"), Path("tmp.png"));
  Restart();
  const std::string kv = KvToken(), db = DbToken();
  ASSERT_NE(kv, db);

  KD::M().PlayerStoryStateList.Add(PlayerStoryStateEntity(1));
  Change(3);
  EXPECT_EQ(KD::M().SavePlayerData(), 0);
  EXPECT_EQ(SecureStoreUtility::Store().GetInt("tmp?tag=m"), 1);
  const std::string tables = Tables();
  Change(4);
  EXPECT_NE(KD::M().SavePlayerData(), 0);
  Frame();
  EXPECT_EQ(device_->quits, 1);
  EXPECT_EQ(Tables(), tables);
  EXPECT_EQ(KvToken(), kv);
  EXPECT_EQ(DbToken(), db);
}

}  // namespace
}  // namespace Lark::test
