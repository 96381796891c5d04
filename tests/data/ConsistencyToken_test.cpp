// The token shared by the database and the key-value store.
#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

#include <filesystem>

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

}  // namespace
}  // namespace Lark::test
