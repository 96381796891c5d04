// The parallel download engine every downloader shares: at most MaxConnectCount requests in
// flight, list order, one new request per completed file, polled once a frame.
//
// Unlike a plain fetch-and-save, a file is only saved when its bytes match the MD5 and size of
// its manifest entry, under a safe relative path, through a temporary name; a file that cannot
// be saved fails the run like a failed download, so a run always ends finished or failed.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "delivery/agent/IDownloader.h"
#include "platform/core/Forward.h"
#include "platform/core/Subject.h"

namespace plat {
class WorkerPool;
}

namespace plat::net {
class HttpClient;
struct Request;
struct Response;
}  // namespace plat::net

namespace halcyon::AssetBundleAgent {

class DiffDownloaderBase : public IDownloader {
 public:
  using Bytes = std::vector<uint8_t>;
  static constexpr int MaxConnectCount = 10;

  explicit DiffDownloaderBase(plat::net::HttpClient& http);
  ~DiffDownloaderBase() override;

  // A file fails when nothing arrives for `stall` seconds, not after a fixed total a large
  // file on a slow line could outlast; `total` (0 = none) is for tests.
  struct Timeouts {
    double connect = 10;
    double stall = 30;
    double total = 0;
  };
  Timeouts RequestTimeouts;

  int DownloadSize = 0;
  bool OccuredError = false;
  std::vector<std::string> DownloadList;
  int CurrentConnectingCount = 0;
  int DownloadedCount = 0;
  int ProcessStartedCount = 0;
  std::string RemoteUrl;

  // The parsed remote MD5 manifest, in manifest order; values are "hash,size" texts.
  const std::vector<std::pair<std::string, std::string>>& RemoteMD5Manifest() const {
    return remote_md5_;
  }
  std::optional<std::string> RemoteMD5Value(const std::string& path) const;

  // Starts the prepared list from its first file: the counters and the error flag of an
  // earlier start of the same list are cleared, so a second start runs to its end.
  void StartConnectProcess();
  // Starts the list again after a failed start without the files that start saved; the
  // progress goes on counting from them.
  void ContinueConnectProcess();
  int CalcDownloadSize() const;
  // One GET polled once a frame; ends early with a failure once OccuredError is set.
  void DownloadBytes(const std::string& url, std::function<void(Bytes)> on_success,
                     std::function<void(const std::string&)> failed,
                     std::function<void(float)> update_progress = {});

 protected:
  // Clears the run's counters, error flag, list and size, for a new Initialize.
  void ResetRun();
  void SetRemoteMD5Manifest(std::vector<std::pair<std::string, std::string>> entries);
  void ClearRemoteMD5Manifest();
  // Where files of this downloader are saved; ends with "/".
  virtual std::string SaveRoot() const;
  void Alert(const std::string& title, const std::string& message);

  void RunUnitProcess(const std::string& asset_path);
  bool CanRunNextProcess() const;
  void ProceedNextDownload();
  // The body has arrived: as the file's temporary when its path is safe, else in memory.
  void UnitAssetBundleDownloaded(const std::string& asset_name, const plat::net::Response& res);
  void UnitAssetBundleDownloadFailed(const std::string& asset_name, const std::string& error);
  void UnitAssetBundleSaveFailed(const std::string& asset_name, const std::string& error);

  plat::net::HttpClient& http_;
  plat::Engine* engine_ = nullptr;

 private:
  struct Pending;
  plat::net::Request MakeRequest(std::string url) const;
  // A file cut off mid-transfer keeps what arrived under its received-part name, so the next
  // try asks only for the rest.
  void KeepReceivedPart(const Pending& p, const plat::net::Response& res);
  // `saving` names the file whose temporary the body streams to, dropped if the run fails.
  void StartRequest(plat::net::Request request, std::string saving,
                    std::function<void(plat::net::Response)> on_success,
                    std::function<void(const plat::net::Response&)> failed,
                    std::function<void(float)> update_progress);
  void PollRequests();
  // False when a folder could not be flushed: the run has failed then.
  bool FlushFolders();
  // Bodies are received into at most one buffer per slot, kept between files.
  Bytes TakeBuffer();
  void ReuseBuffer(Bytes buffer);
  // Where received bodies are written, flushed and hashed.
  plat::WorkerPool& Writers();

  std::vector<std::pair<std::string, std::string>> remote_md5_;
  // Files of the prepared list saved so far, and how many of them an earlier start saved.
  std::unordered_set<std::string> completed_;
  int progress_offset_ = 0;
  std::unordered_map<std::string, size_t> remote_index_;
  std::vector<std::unique_ptr<Pending>> pending_;
  std::vector<Bytes> free_buffers_;
  // The folders renamed into this run (each with one of its files), flushed once each before
  // the run reports it finished and the manifests that vouch for the files are written.
  std::map<std::string, std::string> unflushed_folders_;
  // Callbacks may destroy the downloader; the poll checks this after each one.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  plat::Subscription hook_;
  // Last, so it is gone first: its threads finish their files before the pending ones go.
  std::unique_ptr<plat::WorkerPool> writers_;
};

}  // namespace halcyon::AssetBundleAgent
