// The master tables written on a worker with a connection of its own, beside the game's.
#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

#include <chrono>
#include <thread>

#include "data/KTDataManager.h"
#include "platform/core/Engine.h"
#include "platform/core/RoutineRunner.h"
#include "support/DataFixture.h"
#include "support/SqlProbe.h"

namespace Lark::test {
namespace {

using MasterWrite = DataFixture;

// `tables` tables of `rows` rows each: an integer key and a text.
std::vector<TableContents> Tables(int tables, int rows, const std::string& text) {
  std::vector<TableContents> out;
  for (int t = 0; t < tables; ++t) {
    TableContents c;
    c.name = "bench_" + std::to_string(t);
    c.columns = {"id", "v"};
    c.attributes = {"INTEGER PRIMARY KEY NOT NULL", "TEXT NOT NULL"};
    c.fields.resize(2);
    for (int r = 1; r <= rows; ++r) {
      c.fields[0].push_back(FieldText::Int(r));
      c.fields[1].push_back(FieldText(text + std::to_string(r)));
    }
    out.push_back(std::move(c));
  }
  return out;
}

struct Write {
  bool done = false;
  plat::Result<void> result = plat::Fail("not answered");
};

plat::Routine Replace(KTDataManager& dm, std::vector<TableContents> tables, Write& w) {
  co_await dm.ReplaceMasterTables(std::move(tables), &w.result);
  w.done = true;
}

void Pump(plat::Engine& engine, const Write& w) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!w.done && std::chrono::steady_clock::now() < deadline) {
    engine.StepFrames(1);
    std::this_thread::yield();
  }
}

// While the worker writes, the game's connection reads and saves the player as it always
// does (a save waits for the writer's lock instead of failing); the archive then replaces
// every table at once.
TEST_F(MasterWrite, TheGameKeepsItsConnectionWhileAWorkerWritesTheTables) {
  auto& dm = Start();
  Frame();
  plat::RoutineRunner runner;
  Write w;
  runner.Start(Replace(dm, Tables(15, 4000, "一行目 "), w));
  EXPECT_FALSE(w.done);  // it waits for the worker
  int saves = 0;
  while (!w.done && saves < 20) {
    KD::M().PlayerEntity.Value().ChipCount = ++saves;
    ASSERT_EQ(KD::M().SavePlayerEntity(), 0) << saves;
    EXPECT_EQ(QueryInt(dm.Connection().Handle(), "SELECT chip_count FROM player_info WHERE id = 1"),
              saves);
    engine_->StepFrames(1);
  }
  Pump(*engine_, w);
  ASSERT_TRUE(w.done);
  EXPECT_TRUE(w.result.ok()) << w.result.error();
  for (int t = 0; t < 15; ++t) {
    EXPECT_EQ(QueryInt(dm.Connection().Handle(), "SELECT count(*) FROM bench_" + std::to_string(t)),
              4000);
  }
  EXPECT_EQ(ErrorCount(), 0) << Errors().front();
}

// A table the access layer refuses fails the whole archive: what the worker logged reaches the
// main thread's log, and every table keeps its old rows.
TEST_F(MasterWrite, ARefusedTableLeavesEveryOldTableAndItsErrorIsLoggedHere) {
  auto& dm = Start();
  Write first;
  plat::RoutineRunner runner;
  runner.Start(Replace(dm, Tables(3, 10, "old "), first));
  Pump(*engine_, first);
  ASSERT_TRUE(first.result.ok());

  auto tables = Tables(3, 20, "new ");
  tables[2].attributes[1] = "TEXT); DROP TABLE player_info; --";
  Write second;
  runner.Start(Replace(dm, std::move(tables), second));
  Pump(*engine_, second);
  ASSERT_TRUE(second.done);
  EXPECT_FALSE(second.result.ok());
  EXPECT_GT(ErrorCount(), 0);
  for (int t = 0; t < 3; ++t) {
    EXPECT_EQ(QueryText(dm.Connection().Handle(),
                        "SELECT v FROM bench_" + std::to_string(t) + " WHERE id = 10"),
              "old 10");
  }
  EXPECT_EQ(QueryInt(dm.Connection().Handle(), "SELECT count(*) FROM player_info"), 1);
}

}  // namespace
}  // namespace Lark::test
