#include "delivery/agent/DiffDownloaderBase.h"

#include "delivery/agent/Define.h"
#include "delivery/agent/FileHash.h"
#include "delivery/agent/PrimitiveTypeExtensions.h"
#include "delivery/agent/RuntimeUtil.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/net/HttpClient.h"

namespace halcyon::AssetBundleAgent {

using PrimitiveTypeExtensions::SafeCall;

namespace {
constexpr const char* kAlertTitle = "アセットバンドルエラー";
}

struct DiffDownloaderBase::Pending {
  plat::net::RequestHandle handle;
  std::function<void(Bytes, const std::string&)> on_success;
  std::function<void(const std::string&)> failed;
  std::function<void(float)> update_progress;
};

DiffDownloaderBase::DiffDownloaderBase(plat::net::HttpClient& http) : http_(http) {
  if (auto* engine = plat::Engine::Current())
    hook_ = engine->OnPhase(plat::Phase::Update, [this] { PollRequests(); });
}

DiffDownloaderBase::~DiffDownloaderBase() {
  *alive_ = false;
}

std::optional<std::string> DiffDownloaderBase::RemoteMD5Value(const std::string& path) const {
  auto it = remote_index_.find(path);
  if (it == remote_index_.end()) return std::nullopt;
  return remote_md5_[it->second].second;
}

void DiffDownloaderBase::SetRemoteMD5Manifest(
    std::vector<std::pair<std::string, std::string>> entries) {
  remote_md5_ = std::move(entries);
  remote_index_.clear();
  for (size_t i = 0; i < remote_md5_.size(); ++i) remote_index_[remote_md5_[i].first] = i;
}

void DiffDownloaderBase::ClearRemoteMD5Manifest() {
  remote_md5_.clear();
  remote_index_.clear();
}

void DiffDownloaderBase::ResetRun() {
  // Requests of an earlier run must not count towards this one.
  pending_.clear();
  DownloadSize = 0;
  OccuredError = false;
  DownloadList.clear();
  CurrentConnectingCount = 0;
  DownloadedCount = 0;
  ProcessStartedCount = 0;
}

std::string DiffDownloaderBase::SaveRoot() const {
  return Define::StorageRootPath();
}

void DiffDownloaderBase::Alert(const std::string& title, const std::string& message) {
  SafeCall(OnAlertReceived, title, message, AlertType::DevOnly);
}

void DiffDownloaderBase::StartConnectProcess() {
  if (DownloadList.empty()) {
    CloseDownloadProcess();
    SafeCall(OnDownloadFinished);
    return;
  }
  size_t first = std::min(DownloadList.size(), static_cast<size_t>(MaxConnectCount));
  std::vector<std::string> now(DownloadList.begin(), DownloadList.begin() + first);
  for (const auto& path : now) RunUnitProcess(path);
}

int DiffDownloaderBase::CalcDownloadSize() const {
  int64_t sum = 0;
  for (const auto& path : DownloadList) {
    auto v = RemoteMD5Value(path);
    if (v) sum += FileHash(*v).Size;
  }
  return sum > INT32_MAX ? INT32_MAX : static_cast<int>(sum);
}

void DiffDownloaderBase::DownloadBytes(const std::string& url,
                                       std::function<void(Bytes)> on_success,
                                       std::function<void(const std::string&)> failed,
                                       std::function<void(float)> update_progress) {
  StartRequest(
      url, false,
      [on_success = std::move(on_success)](Bytes b, const std::string&) {
        SafeCall(on_success, std::move(b));
      },
      std::move(failed), std::move(update_progress));
}

void DiffDownloaderBase::StartRequest(std::string url, bool digest,
                                      std::function<void(Bytes, const std::string&)> on_success,
                                      std::function<void(const std::string&)> failed,
                                      std::function<void(float)> update_progress) {
  plat::net::Request req;
  req.url = std::move(url);
  req.connect_timeout = RequestTimeouts.connect;
  req.total_timeout = RequestTimeouts.total;
  req.digest_md5 = digest;
  auto p = std::make_unique<Pending>();
  p->handle = http_.Send(std::move(req));
  p->on_success = std::move(on_success);
  p->failed = std::move(failed);
  p->update_progress = std::move(update_progress);
  pending_.push_back(std::move(p));
}

void DiffDownloaderBase::PollRequests() {
  auto alive = alive_;
  for (size_t i = 0; i < pending_.size();) {
    Pending& p = *pending_[i];
    if (!p.handle.Done() && !OccuredError) {
      if (p.update_progress) p.update_progress(static_cast<float>(p.handle.Progress()));
      ++i;
      continue;
    }
    std::unique_ptr<Pending> done = std::move(pending_[i]);
    pending_.erase(pending_.begin() + static_cast<ptrdiff_t>(i));
    plat::net::Response res =
        done->handle.Done() ? done->handle.TakeResponse() : plat::net::Response{};
    done->handle.Cancel();
    if (OccuredError || !res.ok()) {
      std::string error = res.error.empty() ? "cancelled after an earlier failure" : res.error;
      SafeCall(done->failed, error);
    } else {
      SafeCall(done->on_success, std::move(res.body), res.md5);
    }
    if (!*alive) return;
  }
}

void DiffDownloaderBase::RunUnitProcess(const std::string& asset_path) {
  if (OccuredError) return;
  StartRequest(
      RemoteUrl + asset_path, true,
      [this, asset_path](Bytes bytes, const std::string& md5) {
        UnitAssetBundleDownloaded(asset_path, bytes, md5);
      },
      [this, asset_path](const std::string& error) {
        UnitAssetBundleDownloadFailed(asset_path, error);
      },
      {});
  ++CurrentConnectingCount;
  ++ProcessStartedCount;
}

bool DiffDownloaderBase::CanRunNextProcess() const {
  int count = static_cast<int>(DownloadList.size());
  return DownloadedCount < count && ProcessStartedCount < count &&
         CurrentConnectingCount < MaxConnectCount;
}

void DiffDownloaderBase::ProceedNextDownload() {
  --CurrentConnectingCount;
  ++DownloadedCount;
  if (CanRunNextProcess()) RunUnitProcess(DownloadList[ProcessStartedCount]);
  int count = static_cast<int>(DownloadList.size());
  auto alive = alive_;
  SafeCall(OnWholeDownloadProceeded, DownloadedCount, count);
  if (!*alive) return;
  if (DownloadedCount == count) {
    CloseDownloadProcess();
    state_ = DownlaoderState::Finished;
    SafeCall(OnDownloadFinished);
  }
}

void DiffDownloaderBase::UnitAssetBundleDownloaded(const std::string& asset_name,
                                                   const Bytes& bytes, const std::string& md5) {
  std::string problem;
  if (!RuntimeUtil::IsSafeStoragePath(asset_name)) {
    problem = "unsafe path";
  } else if (auto value = RemoteMD5Value(asset_name)) {
    FileHash want(*value);
    std::string got = md5.empty() ? RuntimeUtil::Md5Hex(bytes.data(), bytes.size()) : md5;
    if (static_cast<int64_t>(bytes.size()) != want.Size || got != want.Hash)
      problem = "the bytes do not match the manifest";
  }
  if (!problem.empty()) {
    plat::log::Warn("download of " + asset_name + " refused: " + problem);
    UnitAssetBundleDownloadFailed(asset_name, problem);
    return;
  }
  std::string path = SaveRoot() + asset_name;
  RuntimeUtil::CreateDirectoryFromFilePath(path);
  if (auto w = RuntimeUtil::WriteFileAtomically(path, bytes); !w) {
    plat::log::Error(w.error());
    auto alive = alive_;
    Alert(kAlertTitle, "ファイルの保存に失敗しました:" + asset_name);
    if (!*alive) return;
    // A file that cannot be saved fails the run, so it ends instead of waiting for ever.
    OccuredError = true;
    SafeCall(OnErrorOccured);
    return;
  }
  ProceedNextDownload();
}

void DiffDownloaderBase::UnitAssetBundleDownloadFailed(const std::string& asset_name,
                                                       const std::string& error) {
  plat::log::Warn("download of " + asset_name + " failed: " + error);
  OccuredError = true;
  auto alive = alive_;
  SafeCall(OnErrorOccured);
  if (!*alive) return;
  Alert(kAlertTitle, "ダウンロードに失敗しました:" + asset_name);
}

}  // namespace halcyon::AssetBundleAgent
