#include "delivery/agent/DiffDownloaderBase.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

#include "delivery/agent/Define.h"
#include "delivery/agent/RuntimeUtil.h"
#include "platform/core/Activity.h"
#include "platform/core/Engine.h"
#include "platform/net/HttpClient.h"
#include "platform/res/ResourceSource.h"
#include "support/LoopbackServer.h"
#include "support/TempDir.h"

namespace Lark::test {
namespace {

namespace agent = halcyon::AssetBundleAgent;
using agent::DownlaoderState;

std::string Body(const std::string& path) {
  return "content of " + path;
}

std::string Entry(const std::string& body) {
  auto* p = reinterpret_cast<const uint8_t*>(body.data());
  return agent::RuntimeUtil::Md5Hex(p, body.size()) + "," + std::to_string(body.size());
}

// The smallest concrete downloader: a fixed list with a manifest built from the served bodies.
class ListDownloader : public agent::DiffDownloaderBase {
 public:
  using DiffDownloaderBase::DiffDownloaderBase;
  std::vector<std::pair<std::string, std::string>> manifest;
  int closed = 0;

  void Initialize(const std::string&, const std::string& base_url) override {
    state_ = DownlaoderState::NotReady;
    ResetRun();
    RemoteUrl = base_url;
    SetRemoteMD5Manifest(manifest);
    for (const auto& [k, _] : manifest) DownloadList.push_back(k);
    DownloadSize = CalcDownloadSize();
    state_ = DownlaoderState::IsReady;
  }
  void StartDownloadProcess() override {
    state_ = DownlaoderState::Downloading;
    StartConnectProcess();
  }
  void CloseDownloadProcess() override { ++closed; }
};

class DiffDownloaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    agent::Define::SetPersistentDataPath(dir_.Path());
    server_.Http().new_task_queue = [] { return new httplib::ThreadPool(16); };
    server_.Http().Get(R"(/v/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
      std::string path = req.matches[1].str();
      int now = ++in_flight_;
      {
        std::lock_guard lock(mutex_);
        max_in_flight_ = std::max(max_in_flight_, now);
        ++hits_;
        ranges_[path].push_back(req.get_header_value("Range"));
      }
      if (path == cut_path_ && cuts_ > 0) {
        // The whole length announced, `cut_at_` bytes sent, the connection dropped.
        --cuts_;
        auto body = std::make_shared<std::string>(Body(path));
        const size_t keep = cut_at_;
        res.set_content_provider(body->size(), "application/octet-stream",
                                 [body, keep](size_t offset, size_t, httplib::DataSink& sink) {
                                   if (offset >= keep) return false;
                                   sink.write(body->data() + offset, keep - offset);
                                   return true;
                                 });
        --in_flight_;
        return;
      }
      if (!range_answer_.empty() && req.has_header("Range")) {
        // A server that answers a range its own way: the whole file again (200), or a part
        // that starts elsewhere (206 from 0), or a refusal (416).
        auto body = std::make_shared<std::string>(Body(path));
        if (range_answer_ == "416") {
          res.status = 416;
        } else {
          res.status = 200;
          if (range_answer_ == "206-elsewhere") {
            res.status = 206;
            res.set_header("Content-Range", "bytes 0-" + std::to_string(body->size() - 1) + "/" +
                                                std::to_string(body->size()));
          }
          res.set_chunked_content_provider(
              "application/octet-stream", [body](size_t offset, httplib::DataSink& sink) {
                if (offset < body->size()) {
                  sink.write(body->data() + offset, body->size() - offset);
                } else {
                  sink.done();
                }
                return true;
              });
        }
        --in_flight_;
        return;
      }
      if (path == fail_path_) {
        {
          std::unique_lock lock(mutex_);
          if (hold_failure_) cv_.wait_for(lock, std::chrono::seconds(5), [&] { return !hold_; });
        }
        --in_flight_;
        res.status = 500;
        return;
      }
      {
        // hold_ is read under the lock, as Release writes it.
        std::unique_lock lock(mutex_);
        cv_.wait_for(lock, std::chrono::seconds(5), [&] { return !hold_; });
      }
      res.set_content(corrupt_path_ == path ? "garbage" : Body(path), "application/octet-stream");
      --in_flight_;
    });
    ASSERT_TRUE(server_.Start());
    http_ = &plat::net::HttpClient::InstallInto(*engine_);
    dl_ = std::make_unique<ListDownloader>(*http_);
    dl_->OnWholeDownloadProceeded = [this](int d, int t) { progress_.emplace_back(d, t); };
    dl_->OnDownloadFinished = [this] { ++finished_; };
    dl_->OnErrorOccured = [this] { ++errors_; };
    dl_->OnAlertReceived = [this](const std::string& t, const std::string& m, agent::AlertType a) {
      alerts_.push_back(t + "|" + m);
      EXPECT_EQ(a, agent::AlertType::DevOnly);
    };
  }
  void TearDown() override {
    Release();
    dl_.reset();
    engine_.reset();
    server_.Stop();
  }
  void Release() {
    {
      std::lock_guard lock(mutex_);
      hold_ = false;
    }
    cv_.notify_all();
  }
  void Files(int n, const std::string& prefix = "f") {
    dl_->manifest.clear();
    for (int i = 1; i <= n; ++i) {
      std::string p = prefix + std::to_string(i);
      dl_->manifest.emplace_back(p, Entry(Body(p)));
    }
  }
  void Run() {
    dl_->Initialize("1", server_.Url("/v/"));
    ASSERT_EQ(dl_->State(), DownlaoderState::IsReady);
    dl_->StartDownloadProcess();
  }
  int Hits() {
    std::lock_guard lock(mutex_);
    return hits_;
  }
  int MaxInFlight() {
    std::lock_guard lock(mutex_);
    return max_in_flight_;
  }
  // The engine's workers done with every body they were given (each removes a temporary the
  // downloader no longer wants), and no request out.
  void WaitForWorkersAndRequests() {
    ASSERT_TRUE(Lark::test::PumpUntil([] { return plat::activity::Pending() == 0; }));
  }
  std::string Stored(const std::string& rel) {
    auto b = plat::res::ReadFile(agent::Define::StorageRootPath() + rel);
    return b ? std::string(b->begin(), b->end()) : "<missing>";
  }

  Lark::test::TempDir dir_;
  std::unique_ptr<plat::Engine> engine_ = std::make_unique<plat::Engine>();
  Lark::test::LoopbackServer server_;
  plat::net::HttpClient* http_ = nullptr;
  std::unique_ptr<ListDownloader> dl_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool hold_ = false, hold_failure_ = false;
  std::string fail_path_, corrupt_path_;
  std::atomic<int> in_flight_ = 0;
  int max_in_flight_ = 0, hits_ = 0;
  std::vector<std::pair<int, int>> progress_;
  int finished_ = 0, errors_ = 0;
  std::vector<std::string> alerts_;
  // Cut-off answers and what the server answers to a range.
  std::string cut_path_, range_answer_;
  int cuts_ = 0;
  size_t cut_at_ = 0;
  std::map<std::string, std::vector<std::string>> ranges_;
  std::string PartDir() { return agent::Define::PartialFileRoot(); }
  int64_t PartBytes() {
    int64_t n = 0;
    std::error_code ec;
    if (!std::filesystem::exists(PartDir(), ec)) return 0;
    for (const auto& e : std::filesystem::directory_iterator(PartDir()))
      if (e.path().extension() == ".resume") n += static_cast<int64_t>(e.file_size());
    return n;
  }
  // One start over the prepared list (a new Run resets it); true when it finished.
  bool Settle() {
    EXPECT_TRUE(Lark::test::PumpUntil(
        [&] { return finished_ > 0 || (errors_ > 0 && http_->InFlight() == 0); }));
    engine_->StepFrames(2);
    return finished_ > 0;
  }
};

TEST_F(DiffDownloaderTest, EmptyListFinishesAtOnceAfterClosing) {
  dl_->OnDownloadFinished = [this] {
    EXPECT_EQ(dl_->closed, 1) << "closed before finished";
    ++finished_;
  };
  Files(0);
  Run();
  EXPECT_EQ(finished_, 1);
  EXPECT_EQ(http_->InFlight(), 0u);
  EXPECT_EQ(dl_->State(), DownlaoderState::Downloading);
}

TEST_F(DiffDownloaderTest, TwentyFiveFilesStartTenAndReportEachInTurn) {
  Files(25);
  Run();
  EXPECT_EQ(dl_->ProcessStartedCount, 10);
  EXPECT_EQ(dl_->CurrentConnectingCount, 10);
  ASSERT_TRUE(Lark::test::PumpUntil([&] { return finished_ > 0 || errors_ > 0; }));
  EXPECT_EQ(errors_, 0) << (alerts_.empty() ? "" : alerts_[0]);
  ASSERT_EQ(progress_.size(), 25u);
  for (int i = 0; i < 25; ++i) EXPECT_EQ(progress_[i], std::make_pair(i + 1, 25));
  EXPECT_EQ(dl_->State(), DownlaoderState::Finished);
  EXPECT_EQ(dl_->closed, 1);
  EXPECT_LE(MaxInFlight(), 10);
  EXPECT_EQ(Stored("f17"), Body("f17"));
}

TEST_F(DiffDownloaderTest, OneFailureFailsEveryFileInFlightAndStartsNoMore) {
  Files(25);
  hold_ = true;
  fail_path_ = "f4";
  Run();
  ASSERT_TRUE(Lark::test::PumpUntil([&] { return errors_ == 10; }));
  Release();
  engine_->StepFrames(10);
  EXPECT_EQ(errors_, 10);
  EXPECT_EQ(dl_->ProcessStartedCount, 10);
  EXPECT_EQ(finished_, 0);
  EXPECT_TRUE(dl_->OccuredError);
  EXPECT_EQ(alerts_.size(), 10u);
  EXPECT_EQ(alerts_[0], "アセットバンドルエラー|ダウンロードに失敗しました:f4");
  EXPECT_EQ(http_->InFlight(), 0u);
  EXPECT_EQ(dl_->State(), DownlaoderState::Downloading);
}

// A body that does not match its entry is a failed download and is never saved.
TEST_F(DiffDownloaderTest, WrongBytesAreNotSaved) {
  Files(3);
  corrupt_path_ = "f2";
  Run();
  ASSERT_TRUE(Lark::test::PumpUntil([&] { return errors_ > 0 && http_->InFlight() == 0; }));
  engine_->StepFrames(3);
  EXPECT_EQ(finished_, 0);
  EXPECT_EQ(Stored("f2"), "<missing>");
  EXPECT_FALSE(std::filesystem::exists(agent::Define::StorageRootPath() + "f2.tmp"));
}

// Hash and size are each checked on their own against what reached the disk.
TEST_F(DiffDownloaderTest, BodyMatchingOnlyHashOrOnlySizeIsNotSaved) {
  std::string body = Body("f1");
  std::string md5 = Entry(body).substr(0, 32);
  for (const std::string& entry : {std::string(32, 'a') + "," + std::to_string(body.size()),
                                   md5 + "," + std::to_string(body.size() + 1)}) {
    SCOPED_TRACE(entry);
    dl_->manifest = {{"f1", entry}};
    errors_ = 0;
    Run();
    ASSERT_TRUE(Lark::test::PumpUntil([&] { return errors_ > 0 || finished_ > 0; }));
    EXPECT_EQ(finished_, 0);
    EXPECT_EQ(Stored("f1"), "<missing>");
    EXPECT_FALSE(std::filesystem::exists(agent::Define::StorageRootPath() + "f1.tmp"));
  }
}

// Files that arrive around a failure are either saved whole and checked, or not at all.
TEST_F(DiffDownloaderTest, FailedRunLeavesOnlyCheckedFilesAndNoTemporaries) {
  Files(40);
  fail_path_ = "f15";
  Run();
  ASSERT_TRUE(Lark::test::PumpUntil([&] { return errors_ > 0 && http_->InFlight() == 0; }));
  // Files still being written when the error came are dropped; look once the workers are done.
  WaitForWorkersAndRequests();
  engine_->StepFrames(2);
  EXPECT_EQ(finished_, 0);
  int saved = 0;
  std::filesystem::create_directories(agent::Define::StorageRootPath());
  for (const auto& e :
       std::filesystem::recursive_directory_iterator(agent::Define::StorageRootPath())) {
    std::string rel = e.path().filename().string();
    if (e.path().string().find(agent::Define::PartialFileDirectoryName) != std::string::npos)
      continue;  // received parts wait under names of their own
    EXPECT_FALSE(rel.ends_with(".tmp")) << rel;
    if (e.is_regular_file() && !rel.ends_with(".tmp")) {
      EXPECT_EQ(Stored(rel), Body(rel));
      ++saved;
    }
  }
  EXPECT_EQ(saved, dl_->DownloadedCount);
  EXPECT_LT(saved, 40);
}

// A body that arrived whole in the same frame as an earlier file's failure is not kept.
TEST_F(DiffDownloaderTest, BodyArrivingWithAFailureIsDropped) {
  dl_->manifest = {{"f1", Entry("x")}, {"f2", Entry(Body("f2"))}};
  fail_path_ = "f1";
  hold_ = hold_failure_ = true;
  Run();
  ASSERT_TRUE(Lark::test::PumpUntil([&] { return Hits() == 2; }));
  Release();
  // Both answers reach the client before the downloader looks at either.
  for (int i = 0; i < 500 && http_->InFlight() > 0; ++i) {
    http_->WaitForActivity(0.01);
    http_->Poll();
  }
  ASSERT_EQ(http_->InFlight(), 0u);
  engine_->StepFrames(3);
  EXPECT_EQ(errors_, 2);
  EXPECT_EQ(dl_->DownloadedCount, 0);
  EXPECT_EQ(Stored("f2"), "<missing>");
  EXPECT_FALSE(std::filesystem::exists(agent::Define::StorageRootPath() + "f2.tmp"));
}

// Files whose bodies are still being written when the downloader goes leave nothing behind.
TEST_F(DiffDownloaderTest, DestroyedWhileFilesAreWrittenLeavesNoTemporaries) {
  Files(6);
  Run();
  for (int i = 0; i < 500 && http_->InFlight() > 0; ++i) {
    http_->WaitForActivity(0.01);
    http_->Poll();
  }
  ASSERT_EQ(http_->InFlight(), 0u);
  // Hands the arrived bodies to the workers; a worker fast enough may finish within the frame,
  // and its file is then checked and put in place.
  engine_->StepFrames(1);
  dl_.reset();
  engine_.reset();  // waits for the workers
  std::filesystem::create_directories(agent::Define::StorageRootPath());
  for (const auto& e :
       std::filesystem::recursive_directory_iterator(agent::Define::StorageRootPath())) {
    if (!e.is_regular_file()) continue;
    const std::string name = e.path().filename().string();
    EXPECT_FALSE(name.ends_with(".tmp")) << name;
    EXPECT_EQ(Stored(name), Body(name)) << name;  // only whole, checked files
  }
}

TEST_F(DiffDownloaderTest, TwoLevelPathIsSavedUnderItsDirectories) {
  dl_->manifest = {{"images/common/btn_ok__ktd", Entry(Body("images/common/btn_ok__ktd"))}};
  Run();
  ASSERT_TRUE(Lark::test::PumpUntil([&] { return finished_ > 0 || errors_ > 0; }));
  EXPECT_EQ(Stored("images/common/btn_ok__ktd"), Body("images/common/btn_ok__ktd"));
}

// A file that cannot be written ends the run as failed instead of leaving it waiting.
TEST_F(DiffDownloaderTest, UnsavableFileFailsTheRun) {
  Files(2);
  // A directory where the file should go makes the rename fail.
  std::filesystem::create_directories(agent::Define::StorageRootPath() + "f1/x");
  Run();
  ASSERT_TRUE(Lark::test::PumpUntil([&] { return errors_ > 0 && http_->InFlight() == 0; }));
  engine_->StepFrames(3);
  EXPECT_EQ(finished_, 0);
  ASSERT_FALSE(alerts_.empty());
  EXPECT_EQ(alerts_[0], "アセットバンドルエラー|ファイルの保存に失敗しました:f1");
  EXPECT_TRUE(dl_->OccuredError);
}

TEST_F(DiffDownloaderTest, SecondRunStartsFromZero) {
  Files(12);
  fail_path_ = "f1";
  Run();
  ASSERT_TRUE(Lark::test::PumpUntil([&] { return errors_ > 0 && http_->InFlight() == 0; }));
  engine_->StepFrames(2);
  fail_path_.clear();
  errors_ = 0;
  progress_.clear();
  Run();
  EXPECT_FALSE(dl_->OccuredError);
  EXPECT_EQ(dl_->ProcessStartedCount, 10);
  ASSERT_TRUE(Lark::test::PumpUntil([&] { return finished_ > 0 || errors_ > 0; }));
  EXPECT_EQ(errors_, 0);
  EXPECT_EQ(progress_.back(), std::make_pair(12, 12));
  EXPECT_EQ(dl_->DownloadedCount, 12);
}

TEST_F(DiffDownloaderTest, DestroyedInItsCallbackStopsQuietly) {
  Files(3);
  dl_->OnWholeDownloadProceeded = [this](int, int) { dl_.reset(); };
  Run();
  ASSERT_TRUE(Lark::test::PumpUntil([&] { return !dl_; }));
  engine_->StepFrames(3);
  EXPECT_EQ(http_->InFlight(), 0u);
}

// A file cut off mid-transfer keeps what arrived and the next try asks only for the rest; the
// whole file is checked against its entry.
TEST_F(DiffDownloaderTest, ACutOffFileContinuesFromItsReceivedBytes) {
  const std::string name = "big";
  dl_->manifest = {{name, Entry(Body(name))}};
  cut_path_ = name;
  cuts_ = 1;
  cut_at_ = 5;
  Run();
  EXPECT_FALSE(Settle());
  EXPECT_EQ(PartBytes(), 5) << "the received bytes are kept";
  EXPECT_EQ(Stored(name), "<missing>");
  errors_ = 0;
  dl_->ContinueConnectProcess();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Stored(name), Body(name));
  ASSERT_EQ(ranges_[name].size(), 2u);
  EXPECT_EQ(ranges_[name][0], "");
  EXPECT_EQ(ranges_[name][1], "bytes=5-");
  EXPECT_EQ(PartBytes(), 0);
}

// However the server answers the range, only the right file is saved, and a part that does not
// fit is dropped so the try after starts from zero.
TEST_F(DiffDownloaderTest, AnswersToARangeThatDoNotContinueThePart) {
  struct Case {
    const char* answer;
    bool saved;  // by the resumed try
  } cases[] = {{"200", true}, {"206-elsewhere", false}, {"416", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    std::filesystem::remove_all(agent::Define::StorageRootPath());
    const std::string name = std::string("f-") + c.answer;
    dl_->manifest = {{name, Entry(Body(name))}};
    ranges_.clear();
    cut_path_ = name;
    cuts_ = 1;
    cut_at_ = 4;
    range_answer_.clear();
    finished_ = errors_ = 0;
    Run();
    ASSERT_FALSE(Settle());
    ASSERT_EQ(PartBytes(), 4);
    range_answer_ = c.answer;
    errors_ = 0;
    dl_->ContinueConnectProcess();
    EXPECT_EQ(Settle(), c.saved);
    EXPECT_EQ(Stored(name), c.saved ? Body(name) : "<missing>");
    EXPECT_EQ(PartBytes(), 0);
    if (c.saved) continue;
    range_answer_.clear();
    errors_ = 0;
    dl_->ContinueConnectProcess();
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Stored(name), Body(name));
    EXPECT_EQ(ranges_[name].back(), "") << "from zero";
  }
}

// A kept part that is not the start of the file (changed on the server under the same hash, or
// damaged on the device) fails the check once and is gone; nothing wrong is saved.
TEST_F(DiffDownloaderTest, AWrongPartFailsTheCheckAndIsDropped) {
  const std::string name = "f1";
  dl_->manifest = {{name, Entry(Body(name))}};
  Run();
  ASSERT_TRUE(Settle());
  std::filesystem::remove_all(agent::Define::StorageRootPath());
  const std::string target = agent::Define::StorageRootPath() + name;
  const std::string part = agent::RuntimeUtil::PartialPath(target, Entry(Body(name)).substr(0, 32));
  agent::RuntimeUtil::CreateDirectoryFromFilePath(part);
  std::ofstream(part) << "XYZ";
  finished_ = 0;
  Run();
  EXPECT_FALSE(Settle());
  EXPECT_EQ(ranges_[name].back(), "bytes=3-");
  EXPECT_EQ(Stored(name), "<missing>");
  EXPECT_FALSE(std::filesystem::exists(part));
  errors_ = 0;
  dl_->ContinueConnectProcess();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Stored(name), Body(name));
}

// Going on after a failure fetches only what the failed start did not save, and the count goes
// on from the saved files.
TEST_F(DiffDownloaderTest, ContinuingSkipsTheSavedFilesAndCountsOn) {
  Files(25);
  fail_path_ = "f12";
  Run();
  EXPECT_FALSE(Settle());
  const int saved = dl_->DownloadedCount;
  ASSERT_GT(saved, 0);
  std::map<std::string, size_t> asked;  // of the files the failed start saved
  for (int i = 1; i <= 25; ++i) {
    const std::string p = "f" + std::to_string(i);
    if (Stored(p) == Body(p)) asked[p] = ranges_[p].size();
  }
  ASSERT_EQ(static_cast<int>(asked.size()), saved);
  fail_path_.clear();
  errors_ = 0;
  progress_.clear();
  dl_->ContinueConnectProcess();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(errors_, 0);
  ASSERT_FALSE(progress_.empty());
  EXPECT_EQ(progress_.front(), std::make_pair(saved + 1, 25));
  EXPECT_EQ(progress_.back(), std::make_pair(25, 25));
  for (int i = 1; i <= 25; ++i) {
    const std::string p = "f" + std::to_string(i);
    EXPECT_EQ(Stored(p), Body(p));
    if (asked.count(p)) {
      EXPECT_EQ(ranges_[p].size(), asked[p]) << p << " was fetched again";
    }
  }
}

}  // namespace
}  // namespace Lark::test
