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

TEST_F(Token, AnOlderCopyOfTheDatabaseEndsTheApplicationAtTheNextCheckedWrite) {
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

  Restart();  // the older copy's token is loaded; the key-value store has the newer one
  EXPECT_EQ(device_->quits, 0);
  Write(4);  // the check schedules the end; the write itself goes on
  EXPECT_EQ(SecureStoreUtility::Store().GetInt("tmp?tag=m"), 1);
  Frame();
  EXPECT_EQ(device_->quits, 1);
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
