#include "data/SqlConnection.h"

#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "data/DataHost.h"
#include "data/KTDataManager.h"
#include "data/SecureStoreUtility.h"
#include "platform/core/Engine.h"
#include "platform/core/RoutineRunner.h"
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

// Pumps frames until the open PrepareDatabase started is through.
void WaitForTheOpen(plat::Engine& engine, KTDataManager& dm) {
  plat::RoutineRunner runner;
  bool done = false;
  runner.Start([](KTDataManager& dm, bool& done) -> plat::Routine {
    co_await dm.WaitForDatabase();
    done = true;
  }(dm, done));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done && std::chrono::steady_clock::now() < deadline) {
    engine.StepFrames(1);
    std::this_thread::yield();
  }
  ASSERT_TRUE(done);
}

// The title opens the database on a worker, and the tap makes a new one there (the key
// derivation with it); the start-up's operations then use that handle and open nothing.
TEST_F(SqlConnectionTest, TheDatabaseOpenedOnAWorkerServesTheStartUp) {
  for (bool existing : {false, true}) {
    if (existing) Restart();
    auto& dm = KD::I();
    // The title's call: a player who never started gets no database from it.
    dm.PrepareDatabase();
    engine_->StepFrames(3);
    EXPECT_EQ(std::filesystem::exists(Path("tmp.png")), existing);
    WaitForTheOpen(*engine_, dm);
    EXPECT_TRUE(dm.Connection().IsOpen()) << existing;
    EXPECT_TRUE(std::filesystem::exists(Path("tmp.png"))) << existing;
    EXPECT_TRUE(dm.InitPlayerDAO()) << existing;
    EXPECT_EQ(dm.Connection().OpenCount(), 1) << existing;
  }
  EXPECT_EQ(ErrorCount(), 0);
}

// A handle opened elsewhere is taken only while nothing happened to the connection or the file
// meanwhile; otherwise it is closed and the next operation opens afresh.
TEST_F(SqlConnectionTest, AnOpenFromElsewhereIsNotTakenAfterACloseOrAReplacedFile) {
  Start();
  auto& c = KD::I().Connection();
  struct Case {
    const char* what;
    std::function<void()> meanwhile;
    bool taken;
  };
  const Case cases[] = {
      {"nothing", [] {}, true},
      {"a close", [&] { c.Close(); }, false},
      {"an open", [&] { ASSERT_EQ(c.Acquire(), SQLITE_OK); }, false},
      {"a replaced file",
       [&] {
         std::filesystem::copy_file(Path("tmp.png"), Path("copy.png"));
         std::filesystem::rename(Path("copy.png"), Path("tmp.png"));
       },
       false},
  };
  for (const auto& k : cases) {
    c.Close();
    const uint64_t generation = c.Generation();
    sql::OpenedDatabase opened = sql::OpenKeyed(c.Path(), c.Key());
    ASSERT_NE(opened.db, nullptr) << k.what;
    k.meanwhile();
    EXPECT_EQ(c.Adopt(std::move(opened), generation), k.taken) << k.what;
    ASSERT_EQ(c.Acquire(), SQLITE_OK) << k.what;
    EXPECT_EQ(QueryInt(c.Handle(), "SELECT count(*) FROM player_info"), 1) << k.what;
  }
  EXPECT_EQ(ErrorCount(), 0);
}

// While a data transfer's import waits, its recovery must find the files as they are: nothing
// opens (or creates) the database early.
TEST_F(SqlConnectionTest, NothingOpensEarlyWhileAnImportWaits) {
  DataHost::I().HasPendingImport = [] { return true; };
  auto& dm = KD::I();
  WaitForTheOpen(*engine_, dm);
  EXPECT_FALSE(dm.Connection().IsOpen());
  EXPECT_FALSE(std::filesystem::exists(Path("tmp.png")));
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
