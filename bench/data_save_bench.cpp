// Saving the player's data on the one open SQLCipher connection, against a bare loop writing the
// same four tables' rows with one prepared statement each, bound straight from the entities, in
// one transaction.
#include <benchmark/benchmark.h>
#include <sqlcipher/sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <type_traits>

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
    game.Frame();  // the renewals other checked writes would have queued (none here)
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SavePlayerData)->Arg(300)->Arg(10000)->Unit(benchmark::kMillisecond);

// The same with the frame after it untimed (the save renews inside its own transaction).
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

// One field bound the plainest way its type allows.
template <typename M>
void BindField(sqlite3_stmt* st, int pos, const M& v) {
  if constexpr (std::is_same_v<M, std::string>) {
    sqlite3_bind_text(st, pos, v.data(), static_cast<int>(v.size()), SQLITE_STATIC);
  } else if constexpr (std::is_same_v<M, std::optional<std::string>>) {
    if (v) {
      sqlite3_bind_text(st, pos, v->data(), static_cast<int>(v->size()), SQLITE_STATIC);
    } else {
      sqlite3_bind_null(st, pos);
    }
  } else if constexpr (std::is_floating_point_v<M>) {
    sqlite3_bind_double(st, pos, v);
  } else {
    sqlite3_bind_int64(st, pos, static_cast<int64_t>(v));
  }
}

// Every row of `rows` into E's table with one statement.
template <typename E>
void BareWrite(sqlite3* db, const std::vector<E>& rows) {
  std::string names, params;
  int n = 0;
  std::apply(
      [&](const auto&... col) {
        ((names += (n ? ", " : "") + std::string(col.name),
          params += (n ? ", ?" : "?") + std::to_string(n + 1), ++n),
         ...);
      },
      EntityColumns<E>::columns);
  std::string q = "INSERT OR REPLACE INTO " + std::string(E::TableName) + " (" + names +
                  ") VALUES (" + params + ");";
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, q.c_str(), -1, &st, nullptr);
  for (const E& e : rows) {
    int pos = 0;
    std::apply([&](const auto&... col) { (BindField(st, ++pos, e.*(col.field)), ...); },
               EntityColumns<E>::columns);
    sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
  }
  sqlite3_finalize(st);
}

// The baseline: the tables the save writes (player_info, player_story, player_story_state,
// player_story_select), bound directly, one statement each, one transaction.
void BM_BareLoop(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  Game game(n);
  sqlite3* db = game.Db();
  auto& m = KD::M();
  const std::vector<PlayerEntity> info = {m.PlayerEntity.Peek()};
  for (auto _ : state) {
    sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr);
    BareWrite(db, info);
    BareWrite(db, m.PlayerStoryList.Peek());
    BareWrite(db, m.PlayerStoryStateList.Peek());
    BareWrite(db, m.PlayerStorySelectList.Peek());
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

// Where a renewal's time goes: two key-value writes (each flushed and renamed) and, outside a
// save, one table write.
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
