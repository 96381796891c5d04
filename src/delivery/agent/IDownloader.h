// What a host sees of a downloader: set the callbacks, Initialize, wait for IsReady, read
// DownloadSize if it wants to ask, StartDownloadProcess, then wait for OnDownloadFinished or
// OnErrorOccured. The engine closes the run itself.
#pragma once

#include <functional>
#include <string>

#include "delivery/agent/Enums.h"

namespace halcyon::AssetBundleAgent {

class IDownloader {
 public:
  virtual ~IDownloader() = default;

  std::function<void(int downloaded, int total)> OnWholeDownloadProceeded;
  std::function<void(float)> OnUnitFileDowloadProceeded;
  std::function<void()> OnDownloadFinished;
  std::function<void()> OnErrorOccured;
  std::function<void(const std::string& title, const std::string& message, AlertType)>
      OnAlertReceived;

  const std::string& FailedTitleText() const { return failed_title_; }
  const std::string& FailedContentText() const { return failed_content_; }

  virtual void Initialize(const std::string& resource_version, const std::string& base_url) = 0;
  virtual void StartDownloadProcess() = 0;
  virtual void CloseDownloadProcess() = 0;
  DownlaoderState State() const { return state_; }

 protected:
  DownlaoderState state_ = DownlaoderState::NotReady;
  std::string failed_title_;
  std::string failed_content_;
};

}  // namespace halcyon::AssetBundleAgent
