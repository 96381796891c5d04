// Saving the player's data on the one open SQLCipher connection, against a bare loop writing the
// same rows with one prepared statement in one transaction.
#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

#include <cstdlib>
#include <filesystem>

#include "common/SingletonRegistry.h"
#include "data/KTDataManager.h"
#include "data/SecureStoreUtility.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "support/DataFixture.h"
#include "support/TestDevice.h"
#include "tools/pack/DataFile.h"

namespace {

using namespace Lark;

// A started game with `stories` progress records, six brother states and 60 choices.
class Game {
 public:
  explicit Game(int stories) {
    plat::log::SetConsoleLevel(plat::log::Level::Warn);
    SingletonRegistry::Reset();
    engine_ = std::make_unique<plat::Engine>();
    engine_->Install<plat::os::Device>(std::make_unique<Lark::test::TestDevice>(dir_.Path()));
    (void)Lark::pack::WriteDataFile(dir_.Path() + "/Data.bytes", Lark::pack::BuildDataFileValues());
    KD::I().InitPlayerDAO();
    auto& m = KD::M();
    for (int i = 0; i < stories; ++i) {
      m.PlayerStoryList.Add(PlayerStoryEntity(i + 1, i % 6 + 1, i / 30 % 9 + 1, i % 5 + 1, 2, i % 7,
                                              i % 3, 1, 1, 1700000000 + i));
    }
    for (int c = 1; c <= 6; ++c) m.PlayerStoryStateList.Add(PlayerStoryStateEntity(c));
    for (int i = 0; i < 60; ++i) {
      PlayerStorySelectEntity s;
      s.Id = i + 1;
      s.JumpLabel = "choice_" + std::to_string(i);
      s.IsSelected = true;
      m.PlayerStorySelectList.Add(s);
    }
    if (m.SavePlayerData() != 0) std::abort();
    Frame();
  }
  ~Game() {
    SingletonRegistry::Reset();
    plat::MainThread::Clear();
  }
  void TouchAll() {
    auto& m = KD::M();
    m.PlayerEntity.Value().ChipCount++;
    m.PlayerStoryList.Value();
    m.PlayerStoryStateList.Value();
    m.PlayerStorySelectList.Value();
  }
  void Frame() { engine_->StepFrames(1); }
  sqlite3* Db() { return KD::I().Connection().Handle(); }
  std::string DbPath() { return dir_.Path() + "/tmp.png"; }

 private:
  Lark::test::TempDir dir_;
  std::unique_ptr<plat::Engine> engine_;
};

void BM_SavePlayerData(benchmark::State& state) {
  Game game(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    game.TouchAll();
    if (KD::M().SavePlayerData() != 0) state.SkipWithError("save failed");
    game.Frame();  // the four token renewals
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SavePlayerData)->Arg(300)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same, without the renewals: the table writes alone.
void BM_SavePlayerDataWritesOnly(benchmark::State& state) {
  Game game(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    game.TouchAll();
    if (KD::M().SavePlayerData() != 0) state.SkipWithError("save failed");
    state.PauseTiming();
    game.Frame();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SavePlayerDataWritesOnly)->Arg(300)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SaveChangedPlayerInfo(benchmark::State& state) {
  Game game(300);
  for (auto _ : state) {
    KD::M().PlayerEntity.Value().ChipCount++;
    if (KD::M().SavePlayerEntity() != 0) state.SkipWithError("save failed");
    game.Frame();
  }
}
BENCHMARK(BM_SaveChangedPlayerInfo)->Unit(benchmark::kMillisecond);

// The baseline: the player_story rows, bound directly, one statement, one transaction.
void BM_BareLoop(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  Game game(n);
  sqlite3* db = game.Db();
  for (auto _ : state) {
    sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT OR REPLACE INTO player_story (id, chara_id, chapter_id, scene_id, "
                       "chapter_state, neet_point, star_point, lap, purchase_type, created_at, "
                       "updated_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11);",
                       -1, &st, nullptr);
    for (const auto& e : KD::M().PlayerStoryList.Peek()) {
      sqlite3_bind_int64(st, 1, e.Id);
      sqlite3_bind_int64(st, 2, e.CharaId);
      sqlite3_bind_int64(st, 3, e.ChapterId);
      sqlite3_bind_int64(st, 4, e.SceneId);
      sqlite3_bind_int64(st, 5, e.ChapterState);
      sqlite3_bind_int64(st, 6, e.NeetPoint);
      sqlite3_bind_int64(st, 7, e.StarPoint);
      sqlite3_bind_int64(st, 8, e.Lap);
      sqlite3_bind_int64(st, 9, e.PurchaseType);
      sqlite3_bind_int64(st, 10, e.CreatedAt);
      sqlite3_bind_int64(st, 11, e.UpdatedAt);
      sqlite3_step(st);
      sqlite3_reset(st);
      sqlite3_clear_bindings(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_BareLoop)->Arg(300)->Arg(10000)->Unit(benchmark::kMillisecond);

// What every operation would pay if it opened and closed the database itself.
void BM_OpenKeyedAndFirstRead(benchmark::State& state) {
  Game game(0);
  std::string key = Lark::pack::BuildDataFileValues().db_key;
  for (auto _ : state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(game.DbPath().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_key(db, key.data(), static_cast<int>(key.size()));
    sqlite3_exec(db, "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
}
BENCHMARK(BM_OpenKeyedAndFirstRead)->Unit(benchmark::kMillisecond);

}  // namespace

// Where a renewal's time goes: two key-value writes (each flushed and renamed) and one table write.
namespace {
void BM_KeyValueTokenWrite(benchmark::State& state) {
  Game game(0);
  auto store = SecureStoreUtility::Store();
  for (auto _ : state) (void)store.SetString("tmp?tag=p", "abc:def");
}
BENCHMARK(BM_KeyValueTokenWrite)->Unit(benchmark::kMillisecond);
void BM_TokenTableWrite(benchmark::State& state) {
  Game game(0);
  for (auto _ : state)
    (void)KD::I().PlayerHashDAO->UpdateDataByEntity(1, *KD::M().PlayerHashEntity);
}
BENCHMARK(BM_TokenTableWrite)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
