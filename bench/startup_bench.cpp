// The start-up against a loopback backend: tap to Initialized with the sample master and with a
// generated game master of 100,000 rows over 15 tables; the longest main-thread frame of each
// phase from process start to the home screen, first and warm; the unzip-parse-write of 100,000
// and 500,000 rows against a bare loop writing the same 15 tables and against the sqlcipher
// shell on the same keyed database; and process start to the title, headless, over a data
// directory from an earlier start.
//
// --disk-load[=N]: N writers (default 2) append and fsync a file beside the data directory for
// the whole of each measured start, as other builds on the same disk would; a probe fsyncs
// 4 KiB every 100 ms meanwhile (with or without the load) and its median is reported.
// --trace-frames=MS prints each start-up frame longer than MS with the time of its phases.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sqlcipher/sqlite3.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "app/KTGameManager.h"
#include "data/KTDataManager.h"
#include "data/LarkStoreParam.h"
#include "data/SecureStoreUtility.h"
#include "data/master/KTParseManager.h"
#include "data/master/MasterArchive.h"
#include "game/StoryDefs.h"
#include "platform/core/Activity.h"
#include "platform/core/Engine.h"
#include "platform/core/RoutineRunner.h"
#include "platform/ui/Components.h"
#include "platform/ui/Node.h"
#include "platform/ui/SceneManager.h"
#include "platform/ui/World.h"
#include "support/StartupFixture.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kTables = 15;
constexpr int kRows = 100000;

double Max(const std::vector<double>& v) {
  return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

// One run per repetition; the figures are the medians (and the worst) of five.
#define LARK_FIVE_RUNS(fn)            \
  BENCHMARK(fn)                       \
      ->Unit(benchmark::kMillisecond) \
      ->Iterations(1)                 \
      ->Repetitions(5)                \
      ->ReportAggregatesOnly(true)    \
      ->ComputeStatistics("max", Max) \
      ->UseRealTime()

double Since(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

int g_disk_writers = 0;      // --disk-load
double g_trace_frames = -1;  // --trace-frames, in seconds

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

// While alive: the writers (when asked for) and the fsync probe, in `dir`.
class DiskLoad {
 public:
  explicit DiskLoad(const std::string& dir) {
    for (int i = 0; i < g_disk_writers; ++i)
      threads_.emplace_back([path = dir + "/disk-load-" + std::to_string(i)](std::stop_token stop) {
        Write(stop, path);
      });
    // The start meets the load at its height, not while it builds up.
    if (g_disk_writers > 0) std::this_thread::sleep_for(std::chrono::milliseconds(300));
    threads_.emplace_back(
        [this, path = dir + "/disk-probe"](std::stop_token stop) { Probe(stop, path); });
  }
  ~DiskLoad() {
    for (auto& t : threads_) t.request_stop();
    threads_.clear();
  }
  std::vector<double> ProbeSeconds() {
    std::lock_guard lock(mutex_);
    return probes_;
  }

 private:
  // Appends (new blocks, so each fsync commits the journal) up to 64 MiB, then starts over.
  static void Write(std::stop_token stop, const std::string& path) {
    std::vector<char> chunk(4 << 20);
    for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<char>(i * 131 + 7);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return;
    size_t size = 0;
    while (!stop.stop_requested()) {
      if (size >= (64u << 20)) {
        if (::ftruncate(fd, 0) != 0) break;
        ::lseek(fd, 0, SEEK_SET);
        size = 0;
      }
      if (::write(fd, chunk.data(), chunk.size()) != static_cast<ssize_t>(chunk.size())) break;
      size += chunk.size();
      ::fsync(fd);
    }
    ::close(fd);
    ::unlink(path.c_str());
  }
  void Probe(std::stop_token stop, const std::string& path) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return;
    std::vector<char> page(4096, 'p');
    for (int n = 0; !stop.stop_requested(); ++n) {
      if (n % 256 == 0 && ::ftruncate(fd, 0) == 0) ::lseek(fd, 0, SEEK_SET);
      auto t = Clock::now();
      if (::write(fd, page.data(), page.size()) != static_cast<ssize_t>(page.size())) break;
      ::fsync(fd);
      {
        std::lock_guard lock(mutex_);
        probes_.push_back(Since(t));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ::close(fd);
    ::unlink(path.c_str());
  }
  std::mutex mutex_;
  std::vector<double> probes_;
  std::vector<std::jthread> threads_;
};

int RowsOf(int table, int total) {
  return total / kTables + (table < total % kTables ? 1 : 0);
}

// 15 tables, `total` rows in all: ints, texts (some Japanese) and a real.
std::vector<Lark::tools::MasterSource> GeneratedTables(int total) {
  std::vector<Lark::tools::MasterSource> out;
  for (int t = 0; t < kTables; ++t) {
    Lark::tools::MasterSource s;
    s.table = "bench_table_" + std::to_string(t);
    s.archive = "game";
    s.columns = {"id", "chara_id", "chapter", "kind", "title", "body", "path", "rate"};
    s.declarations = {"INTEGER PRIMARY KEY NOT NULL",
                      "INTEGER NOT NULL",
                      "INTEGER NOT NULL",
                      "INTEGER NOT NULL",
                      "TEXT NOT NULL",
                      "TEXT NOT NULL",
                      "TEXT NOT NULL",
                      "REAL NOT NULL"};
    const int rows = RowsOf(t, total);
    for (int r = 1; r <= rows; ++r) {
      s.rows_json.push_back("[" + std::to_string(r) + "," + std::to_string(r % 6 + 1) + "," +
                            std::to_string(r % 9 + 1) + "," + (r % 2 ? "true" : "false") +
                            ",\"タイトル" + std::to_string(r) + "\",\"本文のテキスト row " +
                            std::to_string(r) + " of table " + std::to_string(t) +
                            "\",\"bg_story_" + std::to_string(r % 20) + "\"," +
                            std::to_string(r * 0.25) + "]");
    }
    out.push_back(std::move(s));
  }
  return out;
}

void AddGeneratedTables(Lark::test::StartupFixture& f, int total = kRows) {
  for (auto& t : GeneratedTables(total)) f.tables.push_back(std::move(t));
  f.Publish();
}

// With --trace-frames: when each phase of a frame ended, to name what a long frame spent.
class PhaseTrace {
 public:
  explicit PhaseTrace(plat::Engine& e) {
    if (g_trace_frames < 0) return;
    for (int p = 0; p <= static_cast<int>(plat::Phase::Render); ++p)
      subs_.push_back(
          e.OnPhase(static_cast<plat::Phase>(p), [this, p] { ends_[p] = Clock::now(); }));
  }
  void Print(const char* what, int64_t frame, Clock::time_point start, double seconds) {
    if (g_trace_frames < 0 || seconds < g_trace_frames) return;
    static const char* names[] = {"input",  "queue",   "net",  "timers",   "routines", "update",
                                  "tweens", "animate", "late", "endframe", "render"};
    // The wall clock of its start, to line it up with an strace -tt of the same run.
    auto wall = std::chrono::system_clock::now().time_since_epoch() -
                std::chrono::duration_cast<std::chrono::system_clock::duration>(
                    Since(start) * std::chrono::seconds(1));
    long long us = std::chrono::duration_cast<std::chrono::microseconds>(wall).count();
    std::fprintf(stderr, "  %s frame %lld at %02lld:%02lld.%06lld: %.1f ms:", what,
                 static_cast<long long>(frame), us / 60000000 % 60, us / 1000000 % 60, us % 1000000,
                 seconds * 1000);
    auto last = start;
    for (int p = 0; p < kPhases; ++p) {
      double ms = std::chrono::duration<double>(ends_[p] - last).count() * 1000;
      if (ms >= 1) std::fprintf(stderr, " %s %.1f", names[p], ms);
      last = ends_[p];
    }
    double rest = seconds * 1000 - std::chrono::duration<double>(last - start).count() * 1000;
    if (rest >= 1) std::fprintf(stderr, " after-render %.1f", rest);
    std::fprintf(stderr, "\n");
  }

 private:
  static constexpr int kPhases = static_cast<int>(plat::Phase::Render) + 1;
  Clock::time_point ends_[kPhases];
  std::vector<plat::Subscription> subs_;
};

// Frames run without sleeping; records the longest.
struct FramePump {
  double longest = 0;
  const char* name = "";
  bool Run(Lark::test::StartupFixture& f, const std::function<bool()>& done, double limit = 120) {
    auto start = Clock::now();
    PhaseTrace trace(f.GetEngine());
    while (!done()) {
      if (Since(start) > limit) return false;
      auto t = Clock::now();
      f.GetEngine().Step(f.GetEngine().FrameDuration());
      longest = std::max(longest, Since(t));
      trace.Print(name, f.GetEngine().FrameCount(), t, Since(t));
    }
    return true;
  }
};

void TapToInitialized(benchmark::State& state, bool generated) {
  Lark::test::StartupFixture f;
  if (generated) AddGeneratedTables(f);
  double longest = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(f.DataDir());
    f.Launch();
    f.ReachTitle();
    state.ResumeTiming();
    FramePump pump;
    f.Press("tapToStart");
    if (!pump.Run(f, [&] { return f.Initialized(); })) state.SkipWithError("no start-up");
    longest = std::max(longest, pump.longest);
  }
  state.counters["longest_frame_ms"] = longest * 1000;
}

void BM_TapToInitialized_SampleMaster(benchmark::State& s) {
  TapToInitialized(s, false);
}
void BM_TapToInitialized_Generated100k(benchmark::State& s) {
  TapToInitialized(s, true);
}
BENCHMARK(BM_TapToInitialized_SampleMaster)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TapToInitialized_Generated100k)->Unit(benchmark::kMillisecond)->Iterations(3);

bool Visible(Lark::test::StartupFixture& f, const char* name) {
  auto* n = f.Find(name);
  return n && n->ActiveInHierarchy();
}

// Presses `name` once it takes taps; the frames until then are timed too.
bool PressTimed(Lark::test::StartupFixture& f, FramePump& pump, const char* name) {
  plat::ui::Button* b = nullptr;
  bool ok = pump.Run(
      f,
      [&] {
        auto* n = f.Find(name);
        b = n && n->ActiveInHierarchy() ? n->Get<plat::ui::Button>() : nullptr;
        return b && b->IsInteractable();
      },
      20);
  if (ok) b->Press();
  return ok;
}

// The main thread's time before the first frame, and the longest frame of each phase.
struct Phases {
  double launch = 0, title = 0, start = 0;
};

// Process start (the game installed over the data directory) to the title, its tap, and the
// outgame's home shown, as a player past the tutorial.
bool OneStart(Lark::test::StartupFixture& f, Phases& p) {
  auto t = Clock::now();
  f.Launch();
  p.launch = Since(t);
  FramePump title{0, "title"};
  bool ok = title.Run(
      f, [&] { return Visible(f, "tapToStart") || Visible(f, "startButton"); }, 20);
  if (ok && Visible(f, "startButton")) {
    ok = PressTimed(f, title, "startButton") &&
         title.Run(
             f, [&] { return Visible(f, "tapToStart") && !f.Find("PopupMTerms"); }, 20);
  }
  p.title = title.longest;
  if (!ok) return false;
  Lark::LarkStoreParam::SetTutorialPhase(Lark::ToInt(Lark::TutorialPhase::Finish));
  FramePump start{0, "start"};
  ok = PressTimed(f, start, "tapToStart") &&
       start.Run(f, [&] { return f.World().Scenes().Current() == "Outgame" && f.Initialized(); });
  p.start = start.longest;
  return ok;
}

// One start per repetition; a warm one has a whole start over the same directory before it.
void StartupFrames(benchmark::State& state, bool generated, bool warm) {
  Lark::test::StartupFixture f;
  if (generated) AddGeneratedTables(f);
  Phases worst;
  std::vector<double> probes;
  // What a start left to workers ends with its process, before the next one starts.
  bool launched = false;
  auto settle = [&] {
    if (launched)
      FramePump{0, "settle"}.Run(
          f, [] { return plat::activity::Pending() == 0; }, 5);
  };
  for (auto _ : state) {
    state.PauseTiming();
    settle();
    std::filesystem::remove_all(f.DataDir());
    Phases p;
    if (warm && !(launched = OneStart(f, p))) state.SkipWithError("no first start");
    settle();
    {
      DiskLoad load(std::filesystem::path(f.DataDir()).parent_path().string());
      state.ResumeTiming();
      if (g_trace_frames >= 0)
        std::fprintf(stderr, "%s start, %s master\n", warm ? "warm" : "first",
                     generated ? "100k" : "sample");
      if (!OneStart(f, p)) state.SkipWithError("no start-up");
      launched = true;
      auto seen = load.ProbeSeconds();
      probes.insert(probes.end(), seen.begin(), seen.end());
    }
    worst.launch = std::max(worst.launch, p.launch);
    worst.title = std::max(worst.title, p.title);
    worst.start = std::max(worst.start, p.start);
  }
  state.counters["launch_ms"] = worst.launch * 1000;
  state.counters["title_longest_frame_ms"] = worst.title * 1000;
  state.counters["start_longest_frame_ms"] = worst.start * 1000;
  state.counters["probe_fsync_ms"] = Median(probes) * 1000;
}

void BM_StartupFrames_First_SampleMaster(benchmark::State& s) {
  StartupFrames(s, false, false);
}
void BM_StartupFrames_Warm_SampleMaster(benchmark::State& s) {
  StartupFrames(s, false, true);
}
void BM_StartupFrames_First_Generated100k(benchmark::State& s) {
  StartupFrames(s, true, false);
}
void BM_StartupFrames_Warm_Generated100k(benchmark::State& s) {
  StartupFrames(s, true, true);
}
LARK_FIVE_RUNS(BM_StartupFrames_First_SampleMaster);
LARK_FIVE_RUNS(BM_StartupFrames_Warm_SampleMaster);
LARK_FIVE_RUNS(BM_StartupFrames_First_Generated100k);
LARK_FIVE_RUNS(BM_StartupFrames_Warm_Generated100k);

// Times the database writes of a parse: the game's own writer (all tables in one transaction,
// on a worker), from the call to its answer; or, `on_main`, the same transaction written in
// one frame on the game's connection, as the game did before.
class TimingWriter final : public Lark::MasterTableWriter {
 public:
  explicit TimingWriter(bool main_thread = false) : on_main(main_thread) {}
  plat::Result<void> ReplaceTables(const std::vector<Lark::master::TableLists>& tables) override {
    if (tables.empty()) return {};
    if (Lark::KD::I().GetBaseDAO(tables.front().name).ReplaceTables(tables) != 0)
      return plat::Fail("write failed");
    return {};
  }
  plat::Routine Write(std::vector<Lark::master::TableLists> tables,
                      plat::Result<void>* out) override {
    auto start = Clock::now();
    long count = 0;
    for (const auto& t : tables) count += static_cast<long>(t.RowCount());
    if (on_main)
      *out = ReplaceTables(tables);
    else
      co_await Lark::KD::I().ReplaceMasterTables(std::move(tables), out);
    seconds += Since(start);
    longest = std::max(longest, Since(start));
    rows += count;
  }
  bool on_main;
  double seconds = 0;
  double longest = 0;
  long rows = 0;
};

struct ParseBench {
  Lark::test::StartupFixture f;
  std::vector<uint8_t> zip;
  std::string key;
  std::string db;
  bool written = false;  // the game's tables hold this archive already
  explicit ParseBench(int total) {
    f.Launch();
    f.ReachTitle();
    f.Press("tapToStart");
    f.Pump([&] { return f.Initialized(); }, 60);
    const std::vector<Lark::tools::MasterSource> game = GeneratedTables(total);
    auto packed = Lark::tools::PackMasterArchive(
        "game.json", Lark::tools::MasterJson(game),
        static_cast<uint8_t>(Lark::SecureStoreUtility::GetMasterScramble()));
    zip = *packed;
    key = Lark::SecureStoreUtility::GetDBKey();
    db = f.DataDir() + "/tmp.png";
  }
};

// One game running at a time: the 500k archive replaces the 100k one's.
ParseBench& Parse(int total = kRows) {
  // Made first, so the registry outlives the fixture kept here until exit.
  static Lark::SingletonRegistry& registry = Lark::SingletonRegistry::Get();
  (void)registry;
  static std::unique_ptr<ParseBench> b;
  static int made = 0;
  if (!b || made != total) {
    b.reset();
    b = std::make_unique<ParseBench>(total);
    made = total;
  }
  return *b;
}

// One unzip-parse-write of the game archive; the frames it takes are timed.
bool ParseOnce(ParseBench& b, TimingWriter& w, double& longest) {
  auto text = Lark::KTParseManager::GetUnzipData(b.zip, "");
  bool done = false, ok = false;
  plat::RoutineRunner runner;
  runner.Start(
      Lark::KTParseManager::StartParseData(Lark::DownloadTypes::Game, std::move(*text), w,
                                           [&](Lark::DownloadTypes, const plat::Result<void>& r) {
                                             done = true;
                                             ok = r.ok();
                                           }));
  while (!done) {
    auto t = Clock::now();
    b.f.GetEngine().Step(b.f.GetEngine().FrameDuration());
    longest = std::max(longest, Since(t));
  }
  return ok;
}

// Every timed write replaces tables as large as its own, as a new game version would.
void UnzipParseWrite(benchmark::State& state, int total, bool on_main = false) {
  auto& b = Parse(total);
  double write = 0, longest = 0, longest_table = 0;
  long rows = 0;
  if (!b.written) {
    TimingWriter w;
    double ignored = 0;
    b.written = ParseOnce(b, w, ignored);
  }
  for (auto _ : state) {
    TimingWriter w(on_main);
    if (!ParseOnce(b, w, longest)) state.SkipWithError("parse failed");
    write += w.seconds;
    longest_table = std::max(longest_table, w.longest);
    rows += w.rows;
  }
  state.counters["write_rows_per_s"] = rows / write;
  state.counters["rows_per_s"] =
      benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
  state.counters["longest_frame_ms"] = longest * 1000;
  state.counters["longest_archive_write_ms"] = longest_table * 1000;
}
void BM_UnzipParseWrite_Generated100k(benchmark::State& s) {
  UnzipParseWrite(s, kRows);
}
void BM_UnzipParseWrite_Generated500k(benchmark::State& s) {
  UnzipParseWrite(s, 5 * kRows);
}
// The earlier way, for the frames: the whole write inside one frame on the game's connection.
void BM_UnzipParseWriteOnMain_Generated100k(benchmark::State& s) {
  UnzipParseWrite(s, kRows, true);
}
void BM_UnzipParseWriteOnMain_Generated500k(benchmark::State& s) {
  UnzipParseWrite(s, 5 * kRows, true);
}

// The fair limit of the whole: the same 15 tables of the same rows, each dropped, created and
// filled by one prepared statement, all in one transaction on the same keyed file, with every
// value built before the clock starts.
struct BareRow {
  int64_t id, chara, chapter, kind;
  std::string title, body, path;
  double rate;
};

std::vector<std::vector<BareRow>> BareTables(int total) {
  std::vector<std::vector<BareRow>> tables(kTables);
  for (int t = 0; t < kTables; ++t) {
    for (int r = 1; r <= RowsOf(t, total); ++r) {
      tables[t].push_back(
          {r, r % 6 + 1, r % 9 + 1, r % 2, "タイトル" + std::to_string(r),
           "本文のテキスト row " + std::to_string(r) + " of table " + std::to_string(t),
           "bg_story_" + std::to_string(r % 20), r * 0.25});
    }
  }
  return tables;
}

void BareLoop15Tables(benchmark::State& state, int total) {
  auto& b = Parse(total);
  const auto tables = BareTables(total);
  sqlite3* db = nullptr;
  sqlite3_open(b.db.c_str(), &db);
  sqlite3_key(db, b.key.data(), static_cast<int>(b.key.size()));
  auto fill = [&] {
    sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr);
    for (int t = 0; t < kTables; ++t) {
      const std::string name = "bare_" + std::to_string(t);
      sqlite3_exec(db,
                   ("DROP TABLE IF EXISTS " + name + "; CREATE TABLE " + name +
                    " (id INTEGER PRIMARY KEY NOT NULL, chara_id INTEGER NOT NULL, chapter "
                    "INTEGER NOT NULL, kind INTEGER NOT NULL, title TEXT NOT NULL, body TEXT "
                    "NOT NULL, path TEXT NOT NULL, rate REAL NOT NULL);")
                       .c_str(),
                   nullptr, nullptr, nullptr);
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(db,
                         ("INSERT OR REPLACE INTO " + name + " VALUES (?,?,?,?,?,?,?,?)").c_str(),
                         -1, &st, nullptr);
      for (const BareRow& r : tables[t]) {
        sqlite3_bind_int64(st, 1, r.id);
        sqlite3_bind_int64(st, 2, r.chara);
        sqlite3_bind_int64(st, 3, r.chapter);
        sqlite3_bind_int64(st, 4, r.kind);
        sqlite3_bind_text(st, 5, r.title.data(), static_cast<int>(r.title.size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 6, r.body.data(), static_cast<int>(r.body.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 7, r.path.data(), static_cast<int>(r.path.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 8, r.rate);
        sqlite3_step(st);
        sqlite3_reset(st);
      }
      sqlite3_finalize(st);
    }
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
  };
  // As for the game's write, every timed pass drops tables as large as the ones it makes.
  if (sqlite3_exec(db, "SELECT count(*) FROM bare_0;", nullptr, nullptr, nullptr) != SQLITE_OK)
    fill();
  long rows = 0;
  for (auto _ : state) {
    fill();
    rows += total;
  }
  sqlite3_close(db);
  state.counters["rows_per_s"] =
      benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
}
void BM_BareLoop15Tables_100k(benchmark::State& s) {
  BareLoop15Tables(s, kRows);
}
void BM_BareLoop15Tables_500k(benchmark::State& s) {
  BareLoop15Tables(s, 5 * kRows);
}

// Each pair runs side by side, the parse and its bare loop over the same game's file.
LARK_FIVE_RUNS(BM_UnzipParseWrite_Generated100k);
LARK_FIVE_RUNS(BM_BareLoop15Tables_100k);
LARK_FIVE_RUNS(BM_UnzipParseWriteOnMain_Generated100k);

// The limit: one prepared statement in one transaction, the same rows, the same keyed file.
void BM_BareInsertLoop_100k(benchmark::State& state) {
  auto& b = Parse();
  sqlite3* db = nullptr;
  sqlite3_open(b.db.c_str(), &db);
  sqlite3_key(db, b.key.data(), static_cast<int>(b.key.size()));
  long rows = 0;
  for (auto _ : state) {
    sqlite3_exec(
        db,
        "DROP TABLE IF EXISTS bare; CREATE TABLE bare (id INTEGER PRIMARY KEY NOT NULL, "
        "chara_id INTEGER NOT NULL, chapter INTEGER NOT NULL, kind INTEGER NOT NULL, "
        "title TEXT NOT NULL, body TEXT NOT NULL, path TEXT NOT NULL, rate REAL NOT NULL);",
        nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN;", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO bare VALUES (?,?,?,?,?,?,?,?)", -1, &st,
                       nullptr);
    for (int r = 1; r <= kRows; ++r) {
      std::string title = "タイトル" + std::to_string(r);
      std::string body = "本文のテキスト row " + std::to_string(r) + " of table 0";
      std::string path = "bg_story_" + std::to_string(r % 20);
      sqlite3_bind_int64(st, 1, r);
      sqlite3_bind_int64(st, 2, r % 6 + 1);
      sqlite3_bind_int64(st, 3, r % 9 + 1);
      sqlite3_bind_int64(st, 4, r % 2);
      sqlite3_bind_text(st, 5, title.c_str(), static_cast<int>(title.size()), SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 6, body.c_str(), static_cast<int>(body.size()), SQLITE_TRANSIENT);
      sqlite3_bind_text(st, 7, path.c_str(), static_cast<int>(path.size()), SQLITE_TRANSIENT);
      sqlite3_bind_double(st, 8, r * 0.25);
      sqlite3_step(st);
      sqlite3_reset(st);
      sqlite3_clear_bindings(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT;", nullptr, nullptr, nullptr);
    rows += kRows;
  }
  sqlite3_exec(db, "DROP TABLE IF EXISTS bare;", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  state.counters["rows_per_s"] =
      benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareInsertLoop_100k)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The sqlcipher shell importing the same rows as SQL text (the key goes through its stdin).
void BM_SqlcipherShellImport_100k(benchmark::State& state) {
  auto& b = Parse();
  std::string sql =
      "PRAGMA key = '" + b.key +
      "';\nDROP TABLE IF EXISTS shell;\n"
      "CREATE TABLE shell (id INTEGER PRIMARY KEY NOT NULL, chara_id INTEGER NOT NULL, "
      "chapter INTEGER NOT NULL, kind INTEGER NOT NULL, title TEXT NOT NULL, body TEXT "
      "NOT NULL, path TEXT NOT NULL, rate REAL NOT NULL);\nBEGIN;\n";
  for (int r = 1; r <= kRows; ++r) {
    sql += "INSERT INTO shell VALUES (" + std::to_string(r) + "," + std::to_string(r % 6 + 1) +
           "," + std::to_string(r % 9 + 1) + "," + std::to_string(r % 2) + ",'タイトル" +
           std::to_string(r) + "','本文のテキスト row " + std::to_string(r) +
           " of table 0','bg_story_" + std::to_string(r % 20) + "'," + std::to_string(r * 0.25) +
           ");\n";
  }
  sql += "COMMIT;\nDROP TABLE shell;\n";
  long rows = 0;
  for (auto _ : state) {
    FILE* p = popen(("sqlcipher '" + b.db + "' > /dev/null").c_str(), "w");
    if (!p) {
      state.SkipWithError("no sqlcipher shell");
      return;
    }
    fwrite(sql.data(), 1, sql.size(), p);
    if (pclose(p) != 0) state.SkipWithError("the shell failed");
    rows += kRows;
  }
  state.counters["rows_per_s"] =
      benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SqlcipherShellImport_100k)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

// Process start to the title shown, headless, over a data directory from an earlier start.
void BM_ProcessStartToTitle(benchmark::State& state) {
  auto& b = Parse();  // its data directory has been through a whole start-up
  const std::string bin = std::string(LARK_TEST_BINARY_DIR) + "/src/lark";
  const std::string script = b.f.DataDir() + "/../title.txt";
  std::ofstream(script) << "wait-for tapToStart 10\nquit\n";
  for (auto _ : state) {
    std::vector<std::string> args = {bin,           "--headless", "--data-dir",
                                     b.f.DataDir(), "--backend",  "http://127.0.0.1:9/",
                                     "--script",    script};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    pid_t pid;
    posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("no title");
  }
}
BENCHMARK(BM_ProcessStartToTitle)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// Last: the 500k game replaces the 100k one. Linear writes keep rows_per_s as at 100k.
LARK_FIVE_RUNS(BM_UnzipParseWrite_Generated500k);
LARK_FIVE_RUNS(BM_BareLoop15Tables_500k);
LARK_FIVE_RUNS(BM_UnzipParseWriteOnMain_Generated500k);
#undef LARK_FIVE_RUNS

}  // namespace

int main(int argc, char** argv) {
  // Our own options first; the rest are the benchmark library's.
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--disk-load")
      g_disk_writers = 2;
    else if (a.rfind("--disk-load=", 0) == 0)
      g_disk_writers = std::max(1, std::atoi(a.c_str() + 12));
    else if (a.rfind("--trace-frames=", 0) == 0)
      g_trace_frames = std::atof(a.c_str() + 15) / 1000;
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
