// A diff download of 1,000 files of 200 KB from lark-devserver on loopback (MD5 checks and
// writes included, each file flushed to disk) against curl --parallel --parallel-max 10
// fetching the same files to disk, left to the page cache ("Flushed": then flushed as well);
// the same with half of each file already received (a resumed download: range requests for the
// rest, the whole file checked) against curl --continue-at -; and loading 500 assets by path
// from built-in bundles. On a shared machine run it with
// --benchmark_enable_random_interleaving=true, so the cases take turns and share its noise.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>
#include <vector>

#include "common/SingletonRegistry.h"
#include "delivery/AssetBundleDefine.h"
#include "delivery/AssetBundleResourcesBuiltIn.h"
#include "delivery/HogeUtil.h"
#include "delivery/KTResourceCommon.h"
#include "delivery/agent/Define.h"
#include "delivery/agent/Hoge.h"
#include "delivery/agent/RuntimeUtil.h"
#include "delivery/agent/VersionBasedDownloader.h"
#include "lark/BuildSettings.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/RoutineRunner.h"
#include "platform/net/HttpClient.h"
#include "platform/res/Bundle.h"
#include "platform/res/Scramble.h"
#include "support/LoopbackServer.h"
#include "support/TempDir.h"
#include "tools/devserver/DevServer.h"
#include "tools/pack/BundlePacker.h"

namespace {

namespace fs = std::filesystem;
namespace agent = halcyon::AssetBundleAgent;
constexpr int kFiles = 1000;
constexpr size_t kFileSize = 200 * 1024;
const int32_t kKey = Lark::build::kAbCryptKey;

void WriteBytes(const fs::path& p, const std::vector<uint8_t>& b) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// One served version of 1,000 random files, with its two manifests.
struct Content {
  Lark::test::TempDir dir;
  std::vector<std::string> names;
  std::vector<std::string> hashes;
  std::vector<std::vector<uint8_t>> halves;  // the first half of each file
  Content() {
    fs::path root = fs::path(dir.Path()) / "resources/prd/bench/Android";
    std::mt19937 rng(7);
    std::string md5 = "{";
    plat::res::BundleManifest manifest;
    for (int i = 0; i < kFiles; ++i) {
      std::string name = "bundles/b" + std::to_string(i / 100) + "/f" + std::to_string(i) + "__ktd";
      std::vector<uint8_t> data(kFileSize);
      for (auto& b : data) b = static_cast<uint8_t>(rng());
      WriteBytes(root / name, data);
      md5 += (i ? "," : "") + std::string("\"") + name + "\":\"" +
             agent::RuntimeUtil::Md5Hex(data.data(), data.size()) + "," +
             std::to_string(data.size()) + "\"";
      manifest.Add(name, {});
      names.push_back(name);
      hashes.push_back(agent::RuntimeUtil::Md5Hex(data.data(), data.size()));
      halves.emplace_back(data.begin(), data.begin() + static_cast<ptrdiff_t>(data.size() / 2));
    }
    md5 += "}";
    WriteBytes(root / "KTMap",
               plat::res::Scramble(std::vector<uint8_t>(md5.begin(), md5.end()), kKey));
    plat::res::BundleWriter w;
    w.SetManifest(manifest);
    WriteBytes(root / "Map", plat::res::Scramble(w.Finish(), kKey));
  }
};

Content& Shared() {
  static Content c;
  return c;
}

struct Server {
  Lark::test::TempDir state;
  Lark::devserver::DevServer server;
  Server() : server({Shared().dir.Path(), state.Path(), 0}) {
    server.AddStandardModules();
    (void)server.Start();
  }
};

// Half of every file where a cut-off download keeps it.
void WriteReceivedHalves() {
  const auto& c = Shared();
  for (size_t i = 0; i < c.names.size(); ++i) {
    WriteBytes(
        agent::RuntimeUtil::PartialPath(agent::Define::StorageRootPath() + c.names[i], c.hashes[i]),
        c.halves[i]);
  }
}

// One download a repetition, five of them: the figures to compare are the medians.
void FiveDownloads(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
}

void DiffDownload(benchmark::State& st, bool resumed) {
  // A line per continued file is the log's business, not the terminal's.
  plat::log::SetConsoleLevel(plat::log::Level::Warn);
  Server s;
  agent::Hoge::HogeInt = kKey;
  for (auto _ : st) {
    st.PauseTiming();
    Lark::test::TempDir data;
    agent::Define::SetPersistentDataPath(data.Path());
    if (resumed) WriteReceivedHalves();
    st.ResumeTiming();
    plat::Engine engine;
    auto& http = plat::net::HttpClient::InstallInto(engine);
    agent::VersionBasedDownloader dl(http);
    bool finished = false, failed = false;
    dl.OnDownloadFinished = [&] { finished = true; };
    dl.OnErrorOccured = [&] { failed = true; };
    dl.Initialize("bench", s.server.BaseUrl() + "resources/prd/");
    // A frame loop that waits for the network between frames, as a front end does.
    auto frame = [&] {
      engine.Step(1.0 / 60);
      http.WaitForActivity(1.0 / 60);
    };
    while (dl.State() != agent::DownlaoderState::IsReady && !failed) frame();
    dl.StartDownloadProcess();
    while (!finished && !failed) frame();
    if (failed || dl.DownloadedCount != kFiles) st.SkipWithError("the download failed");
  }
  st.SetBytesProcessed(st.iterations() * int64_t(kFiles) * int64_t(kFileSize) / (resumed ? 2 : 1));
}
void BM_DiffDownload(benchmark::State& st) {
  DiffDownload(st, false);
}
void BM_DiffDownloadResumed(benchmark::State& st) {
  DiffDownload(st, true);
}
BENCHMARK(BM_DiffDownload)->Apply(FiveDownloads);
BENCHMARK(BM_DiffDownloadResumed)->Apply(FiveDownloads);

// Each of `files` flushed to disk, ten at a time, as the downloader's writers do.
void FlushEach(const std::vector<std::string>& files) {
  std::atomic<size_t> next{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 10; ++t) {
    threads.emplace_back([&] {
      for (size_t i = next++; i < files.size(); i = next++) {
        int fd = ::open(files[i].c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
          ::fsync(fd);
          ::close(fd);
        }
      }
    });
  }
  for (auto& t : threads) t.join();
}

// `flushed`: then every file it wrote on disk, as the game keeps each file it downloads.
void CurlParallel(benchmark::State& st, bool resumed, bool flushed) {
  Server s;
  for (auto _ : st) {
    st.PauseTiming();
    Lark::test::TempDir out;
    std::string config = out / "urls.txt";
    std::vector<std::string> files;
    {
      std::ofstream cfg(config);
      std::string base = s.server.BaseUrl() + "resources/prd/bench/Android/";
      for (size_t i = 0; i < Shared().names.size(); ++i) {
        const std::string file = out.Path() + "/f" + std::to_string(i);
        if (resumed) WriteBytes(file, Shared().halves[i]);
        cfg << "url = \"" << base << Shared().names[i] << "\"\noutput = \"" << file << "\"\n";
        files.push_back(file);
      }
    }
    // Only paths made here go into the command.
    std::string cmd = std::string("curl --parallel --parallel-max 10 -s -f ") +
                      (resumed ? "--continue-at - " : "") + "-K '" + config + "' >/dev/null 2>&1";
    st.ResumeTiming();
    if (std::system(cmd.c_str()) != 0) st.SkipWithError("curl failed");
    if (flushed) {
      FlushEach(files);
      FlushEach({out.Path()});
    }
  }
  st.SetBytesProcessed(st.iterations() * int64_t(kFiles) * int64_t(kFileSize) / (resumed ? 2 : 1));
}
void BM_CurlParallel(benchmark::State& st) {
  CurlParallel(st, false, false);
}
void BM_CurlContinue(benchmark::State& st) {
  CurlParallel(st, true, false);
}
void BM_CurlParallelFlushed(benchmark::State& st) {
  CurlParallel(st, false, true);
}
void BM_CurlContinueFlushed(benchmark::State& st) {
  CurlParallel(st, true, true);
}
BENCHMARK(BM_CurlParallel)->Apply(FiveDownloads);
BENCHMARK(BM_CurlContinue)->Apply(FiveDownloads);
BENCHMARK(BM_CurlParallelFlushed)->Apply(FiveDownloads);
BENCHMARK(BM_CurlContinueFlushed)->Apply(FiveDownloads);

void BM_LoadBuiltin500(benchmark::State& st) {
  Lark::test::TempDir dir;
  std::vector<std::string> paths;
  for (int i = 0; i < 500; ++i) {
    std::string p = "Images/Bench/g" + std::to_string(i / 50) + "/img" + std::to_string(i);
    std::ofstream(dir / "src/placeholder", std::ios::app);
    fs::create_directories(fs::path(dir / ("src/" + p)).parent_path());
    std::ofstream(dir / ("src/" + p + ".png"), std::ios::binary)
        << std::string(4096, char('a' + i % 26));
    paths.push_back(p);
  }
  fs::remove(dir / "src/placeholder");
  Lark::pack::PackOptions o;
  o.sources = {dir / "src"};
  o.out = dir / "package/AssetBundles/Android";
  o.manifest_name = "LocalMap";
  o.md5_name = "LocalKTMap";
  o.key = kKey;
  if (!Lark::pack::PackBundles(o)) st.SkipWithError("packing failed");
  Lark::AssetBundleDefine::Configure(dir / "data", dir / "package");
  plat::Engine engine;
  auto& loader = Lark::AssetBundleResourcesBuiltIn::I();
  {
    plat::RoutineRunner runner;
    runner.Start(loader.Initialize());
    while (runner.Count() > 0) engine.Step(1.0 / 60);
  }
  for (auto _ : st) {
    loader.UnloadAll(false);  // every iteration reads and opens the 500 bundles again
    for (const auto& p : paths) {
      auto b = Lark::KTResourceCommon::Load(p, plat::res::AssetType::Image,
                                            Lark::AssetLoadType::BuiltInEncrypt);
      if (!b) st.SkipWithError("an asset did not load");
      benchmark::DoNotOptimize(b);
    }
  }
  st.SetItemsProcessed(st.iterations() * 500);
  Lark::SingletonRegistry::Reset();
}
BENCHMARK(BM_LoadBuiltin500)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
