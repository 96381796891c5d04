#include "data/SqlConnection.h"

#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

#include <filesystem>

#include "data/KTDataManager.h"
#include "data/SecureStoreUtility.h"
#include "support/DataFixture.h"
#include "support/SqlProbe.h"

namespace Lark::test {
namespace {

using SqlConnectionTest = DataFixture;

TEST_F(SqlConnectionTest, OneKeyedOpenServesEveryOperationUntilTheFileIsReplaced) {
  Start();
  auto& dm = KD::I();
  KD::M().PlayerEntity.Value().ChipCount = 1;
  ASSERT_EQ(KD::M().SavePlayerEntity(), 0);
  Frame();
  std::filesystem::copy_file(Path("tmp.png"), Path("copy.png"));
  for (int i = 2; i <= 5; ++i) {
    KD::M().PlayerEntity.Value().ChipCount = i;
    ASSERT_EQ(KD::M().SavePlayerEntity(), 0);
    Frame();
  }
  EXPECT_EQ(dm.Connection().OpenCount(), 1);
  // Replaced behind our back (a restored copy): the next operation opens the new file.
  std::filesystem::rename(Path("copy.png"), Path("tmp.png"));
  DataTable t = dm.GetBaseDAO("player_info").GetAllData();
  ASSERT_EQ(t.Rows.size(), 1u);
  EXPECT_EQ(std::get<int64_t>(t.Rows[0]["chip_count"]), 1);
  EXPECT_EQ(dm.Connection().OpenCount(), 2);
}

TEST_F(SqlConnectionTest, WithoutThePackagedKeysTheDatabaseStaysClosed) {
  std::filesystem::remove(Path("Data.bytes"));
  EXPECT_EQ(SecureStoreUtility::GetDBKey(), "");
  EXPECT_FALSE(KD::I().InitPlayerDAO());
  EXPECT_FALSE(std::filesystem::exists(Path("tmp.png")));
  EXPECT_GT(ErrorCount(), 0);
}

// Whatever a guard did not commit is gone when it goes, and the connection is out of the
// transaction for the next operation.
TEST_F(SqlConnectionTest, ATransactionGuardRollsBackWhatItDidNotCommit) {
  Start();
  auto& c = KD::I().Connection();
  ASSERT_EQ(c.Acquire(), SQLITE_OK);
  sqlite3* db = c.Handle();
  const int64_t before = QueryInt(db, "SELECT chip_count FROM player_info WHERE id = 1");
  {
    sql::Transaction tx(c);
    ASSERT_EQ(tx.Begin(), SQLITE_OK);
    ASSERT_TRUE(Exec(db, "UPDATE player_info SET chip_count = 99 WHERE id = 1;"));
  }
  EXPECT_EQ(QueryInt(db, "SELECT chip_count FROM player_info WHERE id = 1"), before);
  EXPECT_TRUE(sqlite3_get_autocommit(db));
  {
    sql::Transaction tx(c);
    ASSERT_EQ(tx.Begin(), SQLITE_OK);
    ASSERT_TRUE(Exec(db, "UPDATE player_info SET chip_count = 77 WHERE id = 1;"));
    ASSERT_EQ(tx.Commit(), SQLITE_OK);
  }
  EXPECT_EQ(QueryInt(db, "SELECT chip_count FROM player_info WHERE id = 1"), 77);
  EXPECT_TRUE(sqlite3_get_autocommit(db));
  EXPECT_EQ(ErrorCount(), 0);
}

}  // namespace
}  // namespace Lark::test
