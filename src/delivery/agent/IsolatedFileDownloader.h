// Fetches the isolated files: a fixed list (the built-in text resource "isoMap",
// {"paths": [...]}) of files outside the versioned set, each fetched once from
// <base>iso/<platform>/<path> and kept as received under IsolatedFileRoot.
//
// Isolated files have no manifest entry, so a body is saved whole as it arrived; a path that
// would leave the folder refuses the list.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "delivery/agent/DiffDownloaderBase.h"

namespace halcyon::AssetBundleAgent {

class IsolatedFileDownloader final : public DiffDownloaderBase {
 public:
  static inline std::string DefaultVersion = "1";
  static constexpr const char* MapSourceJson = "isoMap";

  // `read_resource` reads a built-in text resource by name (the host's loader).
  IsolatedFileDownloader(plat::net::HttpClient& http,
                         std::function<std::optional<Bytes>(const std::string&)> read_resource,
                         RuntimePlatform platform = RuntimePlatform::Android);
  ~IsolatedFileDownloader() override;

  void Initialize(const std::string& resource_version, const std::string& base_url) override;
  void StartDownloadProcess() override;
  void CloseDownloadProcess() override;

 protected:
  std::string SaveRoot() const override;

 private:
  std::function<std::optional<Bytes>(const std::string&)> read_resource_;
  RuntimePlatform platform_;
};

// The slot for an explicitly given list of files: not implemented in this game.
class SpecifiedFileDownloader final : public IDownloader {
 public:
  // Each throws std::logic_error ("not implemented").
  void Initialize(const std::string& resource_version, const std::string& base_url) override;
  void StartDownloadProcess() override;
  void CloseDownloadProcess() override;
};

}  // namespace halcyon::AssetBundleAgent
