/*
 * Turns a built-in JSON list into the set of files not yet on disk and hands it to the base
 * class's download engine. Initialize fills DownloadList and RemoteUrl, so it has to run before
 * StartDownloadProcess.
 */
#include "delivery/agent/IsolatedFileDownloader.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <stdexcept>

#include "delivery/agent/Define.h"
#include "delivery/agent/PrimitiveTypeExtensions.h"
#include "delivery/agent/RuntimeUtil.h"
#include "platform/core/Log.h"

namespace halcyon::AssetBundleAgent {

IsolatedFileDownloader::IsolatedFileDownloader(
    plat::net::HttpClient& http,
    std::function<std::optional<Bytes>(const std::string&)> read_resource, RuntimePlatform platform)
    : DiffDownloaderBase(http), read_resource_(std::move(read_resource)), platform_(platform) {}

// The base destructor runs after this body, so nothing it does can reach the host through these
// four callbacks.
IsolatedFileDownloader::~IsolatedFileDownloader() {
  OnWholeDownloadProceeded = nullptr;
  OnUnitFileDowloadProceeded = nullptr;
  OnDownloadFinished = nullptr;
  OnErrorOccured = nullptr;
}

std::string IsolatedFileDownloader::SaveRoot() const {
  return Define::IsolatedFileRoot();
}

void IsolatedFileDownloader::Initialize(const std::string&, const std::string& base_url) {
  state_ = DownlaoderState::NotReady;
  ResetRun();
  ClearRemoteMD5Manifest();
  auto bytes = read_resource_ ? read_resource_(MapSourceJson) : std::nullopt;
  // With exceptions turned off, broken JSON comes back as a discarded value, which fails
  // is_object() below just as the null value for an absent resource does.
  auto j = bytes ? nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false)
                 : nlohmann::json();
  std::vector<std::string> paths;
  const auto it = j.is_object() ? j.find("paths") : j.end();
  if (!j.is_object() || it == j.end() || !it->is_array()) {
    plat::log::Error(std::string(MapSourceJson) + " lists no isolated files");
  } else {
    for (const auto& p : *it) {
      // One path that could leave the folder and the list is not trusted.
      if (!p.is_string() || !RuntimeUtil::IsSafeStoragePath(p.get<std::string>())) {
        plat::log::Error(std::string(MapSourceJson) + " names a path outside its folder");
        paths.clear();
        break;
      }
      paths.push_back(p.get<std::string>());
    }
  }
  std::error_code ec;
  for (const auto& p : paths) {
    // Presence alone decides, so a file changed on the server under the same path is not fetched
    // again. A failed check reports false through `ec`, and the file is then listed.
    if (!std::filesystem::exists(SaveRoot() + p, ec)) DownloadList.push_back(p);
  }
  RemoteUrl = base_url + Define::IsolatedFileDirectoryName +
              RuntimeUtil::GetPlatformDirectoryName(platform_).value_or("") + "/";
  // Reached with an empty list too, whether every file is present or the resource was refused.
  state_ = DownlaoderState::IsReady;
}

void IsolatedFileDownloader::StartDownloadProcess() {
  // Set before the start, so a state set during that call is not overwritten.
  state_ = DownlaoderState::Downloading;
  StartConnectProcess();
}

void IsolatedFileDownloader::CloseDownloadProcess() {
  // Leaves state_ and the counters alone; the next Initialize resets them.
  DownloadList.clear();
}

// Throws before touching state_, which therefore stays NotReady.
void SpecifiedFileDownloader::Initialize(const std::string&, const std::string&) {
  throw std::logic_error("SpecifiedFileDownloader.Initialize is not implemented");
}

void SpecifiedFileDownloader::StartDownloadProcess() {
  throw std::logic_error("SpecifiedFileDownloader.StartDownloadProcess is not implemented");
}

void SpecifiedFileDownloader::CloseDownloadProcess() {
  throw std::logic_error("SpecifiedFileDownloader.CloseDownloadProcess is not implemented");
}

}  // namespace halcyon::AssetBundleAgent
