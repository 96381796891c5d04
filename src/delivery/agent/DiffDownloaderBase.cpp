#include "delivery/agent/DiffDownloaderBase.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>

#include "delivery/agent/Define.h"
#include "delivery/agent/FileHash.h"
#include "delivery/agent/PrimitiveTypeExtensions.h"
#include "delivery/agent/RuntimeUtil.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/WorkerPool.h"
#include "platform/net/HttpClient.h"
#include "platform/os/AtomicFile.h"

namespace halcyon::AssetBundleAgent {

using PrimitiveTypeExtensions::SafeCall;

namespace {
constexpr const char* kAlertTitle = "アセットバンドルエラー";
}

// A body received in memory is written to its temporary and hashed on the engine's workers, so
// the main thread only polls the network, compares and renames. Whichever of the worker and the
// downloader lets go of the file last removes a temporary nobody will rename.
struct BodyWrite {
  std::mutex mutex;
  bool abandoned = false;
  bool finished = false;
};

struct WrittenBody {
  RuntimeUtil::FileDigest digest;
  std::string error;
  DiffDownloaderBase::Bytes buffer;  // handed back for the next request
};

namespace {

// The rest of a resumed file: appended to its received part, the whole file hashed, and the
// part renamed to the file's temporary. Abandoned meanwhile, the longer part stays for a later
// try.
WrittenBody AppendBody(const std::string& part, const std::string& tmp,
                       DiffDownloaderBase::Bytes body, const std::shared_ptr<BodyWrite>& guard) {
  WrittenBody out;
  int fd = open(part.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  bool ok = fd >= 0;
  size_t done = 0;
  while (ok && done < body.size()) {
    ssize_t n = write(fd, body.data() + done, body.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      ok = false;
    else
      done += static_cast<size_t>(n);
  }
  // On disk before it counts, as every write of the game.
  if (ok && fdatasync(fd) != 0) ok = false;
  if (fd >= 0 && close(fd) != 0) ok = false;
  if (ok) out.digest = RuntimeUtil::Md5OfFile(part);
  {
    std::lock_guard lock(guard->mutex);
    if (!guard->abandoned && ok && out.digest.size >= 0) {
      ok = rename(part.c_str(), tmp.c_str()) == 0;
    } else if (!ok) {
      unlink(part.c_str());
    }
    guard->finished = true;
  }
  if (!ok || out.digest.size < 0) {
    out.digest = {};
    out.error = "could not write " + part;
  }
  out.buffer = std::move(body);
  return out;
}

WrittenBody WriteBody(const std::string& tmp, DiffDownloaderBase::Bytes body,
                      const std::shared_ptr<BodyWrite>& guard) {
  WrittenBody out;
  out.digest.md5 = RuntimeUtil::Md5Hex(body.data(), body.size());
  // The file's temporary (RuntimeUtil::TemporaryPath), written whole and flushed here on the
  // worker; the main thread renames it into place once the digest matches the manifest.
  auto file = plat::os::AtomicFile::Create(tmp);
  plat::Result<void> wrote =
      file ? file->Write(body.data(), body.size()) : plat::Fail(file.error());
  // The bytes reach the disk before the name does; the wait for the disk is outside the lock.
  if (file && wrote) wrote = file->Flush();
  {
    std::lock_guard lock(guard->mutex);
    if (file) {
      if (guard->abandoned || !wrote) {
        file->Discard();
      } else {
        file->Keep();
        // The temporaries' folder is not flushed: a temporary's name need not outlive a crash,
        // and the folder the file moves into is flushed once at the end of the run.
        wrote = plat::os::CommitTemporary(tmp, plat::os::FolderFlush::Later);
      }
    }
    guard->finished = true;
  }
  if (wrote) {
    out.digest.size = static_cast<int64_t>(body.size());
  } else {
    out.digest = {};
    out.error = wrote.error();
  }
  out.buffer = std::move(body);
  return out;
}

// A 206 answers the range asked for, and only when one was asked for.
bool RangeFits(int64_t resume_from, const plat::net::Response& res) {
  if (res.status != 206) return true;
  return resume_from > 0 &&
         res.Header("Content-Range").starts_with("bytes " + std::to_string(resume_from) + "-");
}

int64_t FileSize(const std::string& path) {
  struct stat st = {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? static_cast<int64_t>(st.st_size)
                                                             : -1;
}

}  // namespace

struct DiffDownloaderBase::Pending {
  plat::net::RequestHandle handle;
  std::string saving;
  // Where the received part of `saving` is kept, and how many bytes of it this request
  // continues from (0: from the start).
  std::string part;
  int64_t resume_from = 0;
  int64_t expected_size = -1;  // of the whole file, from its manifest entry
  // The body arrives in memory and is saved on the engine's workers.
  bool save_on_workers = false;
  std::shared_ptr<BodyWrite> write_guard;
  std::optional<plat::Async<WrittenBody>> written;
  plat::net::Response arrived;  // the response whose body a worker is saving
  std::function<void(plat::net::Response)> on_success;
  std::function<void(const plat::net::Response&)> failed;
  std::function<void(float)> update_progress;

  ~Pending() {
    if (!write_guard) return;
    std::lock_guard lock(write_guard->mutex);
    write_guard->abandoned = true;
    if (write_guard->finished) RuntimeUtil::DiscardTemporary(saving);
  }
};

DiffDownloaderBase::DiffDownloaderBase(plat::net::HttpClient& http)
    : http_(http), engine_(plat::Engine::Current()) {
  if (engine_) hook_ = engine_->OnPhase(plat::Phase::Update, [this] { PollRequests(); });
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
  unflushed_folders_.clear();
  DownloadList.clear();
  CurrentConnectingCount = 0;
  DownloadedCount = 0;
  ProcessStartedCount = 0;
  completed_.clear();
  progress_offset_ = 0;
}

std::string DiffDownloaderBase::SaveRoot() const {
  return Define::StorageRootPath();
}

void DiffDownloaderBase::Alert(const std::string& title, const std::string& message) {
  SafeCall(OnAlertReceived, title, message, AlertType::DevOnly);
}

void DiffDownloaderBase::StartConnectProcess() {
  pending_.clear();
  OccuredError = false;
  CurrentConnectingCount = 0;
  DownloadedCount = 0;
  ProcessStartedCount = 0;
  if (DownloadList.empty()) {
    CloseDownloadProcess();
    SafeCall(OnDownloadFinished);
    return;
  }
  size_t first = std::min(DownloadList.size(), static_cast<size_t>(MaxConnectCount));
  std::vector<std::string> now(DownloadList.begin(), DownloadList.begin() + first);
  for (const auto& path : now) RunUnitProcess(path);
}

void DiffDownloaderBase::ContinueConnectProcess() {
  std::vector<std::string> rest;
  for (const auto& path : DownloadList) {
    if (!completed_.count(path)) rest.push_back(path);
  }
  progress_offset_ += static_cast<int>(DownloadList.size() - rest.size());
  DownloadList = std::move(rest);
  StartConnectProcess();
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
      MakeRequest(url), {},
      [on_success = std::move(on_success)](plat::net::Response res) {
        SafeCall(on_success, std::move(res.body));
      },
      [failed = std::move(failed)](const plat::net::Response& res) { SafeCall(failed, res.error); },
      std::move(update_progress));
}

plat::net::Request DiffDownloaderBase::MakeRequest(std::string url) const {
  plat::net::Request req;
  req.url = std::move(url);
  req.connect_timeout = RequestTimeouts.connect;
  req.stall_timeout = RequestTimeouts.stall;
  req.total_timeout = RequestTimeouts.total;
  // A content server may send a file on from elsewhere; never from https down to http.
  req.follow_redirects = true;
  return req;
}

void DiffDownloaderBase::StartRequest(plat::net::Request request, std::string saving,
                                      std::function<void(plat::net::Response)> on_success,
                                      std::function<void(const plat::net::Response&)> failed,
                                      std::function<void(float)> update_progress) {
  auto p = std::make_unique<Pending>();
  p->save_on_workers = !saving.empty() && request.save_to.empty();
  p->handle = http_.Send(std::move(request));
  p->saving = std::move(saving);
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
    // Once handed to a worker the response lives in `arrived`, not in the handle.
    if (p.save_on_workers && !OccuredError &&
        (p.written ||
         (p.handle.Response().ok() && RangeFits(p.resume_from, p.handle.Response())))) {
      if (!p.written) {
        plat::net::Response arrived = p.handle.TakeResponse();
        p.write_guard = std::make_shared<BodyWrite>();
        const std::string tmp = RuntimeUtil::TemporaryPath(p.saving);
        if (p.resume_from > 0 && arrived.status == 206) {
          p.written = Writers().Run([part = p.part, tmp, body = std::move(arrived.body),
                                     guard = p.write_guard]() mutable {
            return AppendBody(part, tmp, std::move(body), guard);
          });
          arrived.received += p.resume_from;
        } else {
          // The whole file came (the server ignored the range): the part is not needed.
          if (!p.part.empty()) std::remove(p.part.c_str());
          p.written =
              Writers().Run([tmp, body = std::move(arrived.body), guard = p.write_guard]() mutable {
                return WriteBody(tmp, std::move(body), guard);
              });
        }
        arrived.body.clear();
        p.arrived = std::move(arrived);
      }
      if (!p.written->Ready()) {
        ++i;
        continue;
      }
    }
    std::unique_ptr<Pending> done = std::move(pending_[i]);
    pending_.erase(pending_.begin() + static_cast<ptrdiff_t>(i));
    plat::net::Response res;
    if (done->written) {
      res = std::move(done->arrived);
    } else {
      // A request cut short by an earlier failure keeps what it received, as one cut off.
      res = done->handle.TakeResponse();
      if (!done->handle.Done() && res.error.empty())
        res.error = "cancelled after an earlier failure";
      if (res.ok() && !RangeFits(done->resume_from, res))
        res.error = "the server sent another part of the file";
      KeepReceivedPart(*done, res);
      if (done->save_on_workers) ReuseBuffer(std::move(res.body));
    }
    done->handle.Cancel();
    if (done->written && done->written->Ready()) {
      WrittenBody w;
      try {
        w = done->written->await_resume();
      } catch (...) {
        w.error = "could not save " + done->saving;
      }
      // The worker is done with the file: from here on only this thread touches it.
      done->write_guard.reset();
      ReuseBuffer(std::move(w.buffer));
      res.md5 = w.digest.size == res.received ? w.digest.md5 : std::string();
      if (!w.error.empty() && res.ok() && !OccuredError) {
        RuntimeUtil::DiscardTemporary(done->saving);
        res.error = w.error;
        res.save_failed = true;
      }
    }
    if (OccuredError || !res.ok()) {
      // A body that arrived whole after an earlier failure is not kept either.
      if (!done->saving.empty()) RuntimeUtil::DiscardTemporary(done->saving);
      if (res.error.empty()) res.error = "cancelled after an earlier failure";
      SafeCall(done->failed, res);
    } else {
      SafeCall(done->on_success, std::move(res));
    }
    if (!*alive) return;
  }
}

void DiffDownloaderBase::KeepReceivedPart(const Pending& p, const plat::net::Response& res) {
  if (p.part.empty()) return;
  // The server refused the range: what is kept does not fit the file any more.
  if (res.status == 416 || !RangeFits(p.resume_from, res)) {
    std::remove(p.part.c_str());
    return;
  }
  if (res.body.empty() || (res.status != 200 && res.status != 206)) return;
  const bool append = res.status == 206;
  // Only a file cut short: a whole one is checked and saved, or is not the file.
  const int64_t have = (append ? p.resume_from : 0) + static_cast<int64_t>(res.body.size());
  if (have >= p.expected_size) return;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(
      std::fopen(p.part.c_str(), append ? "ab" : "wb"), &std::fclose);
  bool ok = f && std::fwrite(res.body.data(), 1, res.body.size(), f.get()) == res.body.size();
  ok = f && std::fclose(f.release()) == 0 && ok;
  if (!ok) std::remove(p.part.c_str());
}

plat::WorkerPool& DiffDownloaderBase::Writers() {
  // A thread per slot: each file's flush waits on the disk, and the slots' flushes wait
  // together instead of in turn on the engine's two workers.
  if (!writers_) writers_ = std::make_unique<plat::WorkerPool>(MaxConnectCount);
  return *writers_;
}

DiffDownloaderBase::Bytes DiffDownloaderBase::TakeBuffer() {
  if (free_buffers_.empty()) return {};
  Bytes b = std::move(free_buffers_.back());
  free_buffers_.pop_back();
  return b;
}

void DiffDownloaderBase::ReuseBuffer(Bytes buffer) {
  if (buffer.capacity() > 0 && free_buffers_.size() < static_cast<size_t>(MaxConnectCount))
    free_buffers_.push_back(std::move(buffer));
}

void DiffDownloaderBase::RunUnitProcess(const std::string& asset_path) {
  if (OccuredError) return;
  plat::net::Request req = MakeRequest(RemoteUrl + asset_path);
  std::string saving;
  // The body streams to the file's temporary and is renamed once checked; a path that is not
  // safe stays in memory and is refused when it arrives.
  if (RuntimeUtil::IsSafeStoragePath(asset_path)) {
    saving = SaveRoot() + asset_path;
    RuntimeUtil::CreateDirectoryFromFilePath(saving);
    // The client writes it whole under the file's temporary; it is renamed into place once
    // the digest is checked.
    req.save_to = RuntimeUtil::TemporaryPath(saving);
    RuntimeUtil::CreateDirectoryFromFilePath(req.save_to);
    req.rename_part = true;
  }
  // Without an engine to lend workers, the body streams to the temporary and is hashed as it
  // arrives; with one, it arrives in memory and a worker writes and hashes it, and a part
  // received by an earlier try is continued with a range request.
  std::string part;
  int64_t resume_from = 0;
  int64_t expected_size = -1;
  if (engine_ && !saving.empty()) {
    req.save_to.clear();
    req.body_buffer = TakeBuffer();
    if (auto value = RemoteMD5Value(asset_path)) {
      FileHash want(*value);
      part = RuntimeUtil::PartialPath(saving, want.Hash);
      expected_size = want.Size;
      const int64_t have = FileSize(part);
      if (have > 0 && have < want.Size) {
        resume_from = have;
        req.headers.emplace_back("Range", "bytes=" + std::to_string(have) + "-");
        plat::log::Info("download of " + asset_path + " continues from " + std::to_string(have) +
                        " bytes");
      } else if (have >= 0) {
        std::remove(part.c_str());
      }
    }
  } else {
    req.digest_md5 = true;
  }
  StartRequest(
      std::move(req), std::move(saving),
      [this, asset_path](plat::net::Response res) { UnitAssetBundleDownloaded(asset_path, res); },
      [this, asset_path](const plat::net::Response& res) {
        if (res.save_failed) {
          UnitAssetBundleSaveFailed(asset_path, res.error);
        } else {
          UnitAssetBundleDownloadFailed(asset_path, res.error);
        }
      },
      {});
  pending_.back()->part = std::move(part);
  pending_.back()->resume_from = resume_from;
  pending_.back()->expected_size = expected_size;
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
  SafeCall(OnWholeDownloadProceeded, DownloadedCount + progress_offset_, count + progress_offset_);
  if (!*alive) return;
  if (DownloadedCount == count) {
    if (!FlushFolders()) return;
    // Every file is written: the threads are not kept for the rest of the process.
    writers_.reset();
    CloseDownloadProcess();
    state_ = DownlaoderState::Finished;
    SafeCall(OnDownloadFinished);
  }
}

void DiffDownloaderBase::UnitAssetBundleDownloaded(const std::string& asset_name,
                                                   const plat::net::Response& res) {
  std::string problem;
  bool safe = RuntimeUtil::IsSafeStoragePath(asset_name);
  if (!safe) {
    problem = "unsafe path";
  } else if (auto value = RemoteMD5Value(asset_name)) {
    FileHash want(*value);
    if (res.received != want.Size || res.md5.empty() || res.md5 != want.Hash)
      problem = "the bytes do not match the manifest";
  }
  std::string path = SaveRoot() + asset_name;
  if (!problem.empty()) {
    if (safe) RuntimeUtil::DiscardTemporary(path);
    plat::log::Warn("download of " + asset_name + " refused: " + problem);
    UnitAssetBundleDownloadFailed(asset_name, problem);
    return;
  }
  if (auto w = RuntimeUtil::CommitTemporaryUnflushed(path); !w) {
    UnitAssetBundleSaveFailed(asset_name, w.error());
    return;
  }
  completed_.insert(asset_name);
  unflushed_folders_.emplace(std::filesystem::path(path).parent_path().string(), path);
  ProceedNextDownload();
}

bool DiffDownloaderBase::FlushFolders() {
  auto folders = std::move(unflushed_folders_);
  unflushed_folders_.clear();
  for (const auto& [folder, file] : folders) {
    if (auto f = RuntimeUtil::FlushFolderOf(file); !f) {
      UnitAssetBundleSaveFailed(file.substr(SaveRoot().size()), f.error());
      return false;
    }
  }
  return true;
}

void DiffDownloaderBase::UnitAssetBundleSaveFailed(const std::string& asset_name,
                                                   const std::string& error) {
  plat::log::Error(error);
  auto alive = alive_;
  Alert(kAlertTitle, "ファイルの保存に失敗しました:" + asset_name);
  if (!*alive) return;
  // A file that cannot be saved fails the run, so it ends instead of waiting for ever.
  OccuredError = true;
  SafeCall(OnErrorOccured);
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
