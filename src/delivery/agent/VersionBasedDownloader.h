// Brings the bundle set of one resource version up to date: fetches the engine manifest "Map"
// and the MD5 manifest "KTMap", downloads the files whose entry is new or changed, and saves
// both manifests at the end of a complete run (the MD5 manifest last, each through a temporary
// name, so an interrupted run leaves the previous pair).
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "delivery/agent/DiffDownloaderBase.h"

namespace plat::res {
class Bundle;
}

namespace halcyon::AssetBundleAgent {

class VersionBasedDownloader : public DiffDownloaderBase {
 public:
  explicit VersionBasedDownloader(plat::net::HttpClient& http,
                                  RuntimePlatform platform = RuntimePlatform::Android);
  ~VersionBasedDownloader() override;

  // The runtime loader's releases, wired by the host: every loaded bundle, and the local
  // engine manifest bundle, before the files change.
  std::function<void()> UnloadAllLoaded;
  std::function<void()> UnloadManifestBundle;

  void Initialize(const std::string& resource_version, const std::string& base_url) override;
  void StartDownloadProcess() override;
  void CloseDownloadProcess() override;

  std::vector<std::string> CreateDownloadAssetBundleNames() const;
  bool HasLocalHashes() const { return local_hashes_.has_value(); }
  // Whether the last CloseDownloadProcess committed both manifests: a host records the
  // downloaded version only then, or the next start would trust a set it never finished.
  bool ManifestsSaved() const { return manifests_saved_; }
  // Both manifests have arrived and the list is made; until the run completes or a new
  // preparation starts.
  bool Prepared() const { return prepared_; }

 protected:
  // Clears the run, reads the local MD5 manifest, fetches "Map" and then "KTMap", and makes
  // the list and its size; `ready` runs when both arrived. A failure raises OnErrorOccured.
  void Prepare(std::function<void()> ready);
  // Whole "hash,size" texts are compared instead of hashes alone: a changed size alone is
  // then a change too (the game's own rule).
  bool CompareWholeEntry = false;

 private:
  void SetupLocalMD5Manifest();
  void SetupRemoteManifest(std::function<void()> next);
  void SetupRemoteMD5Manifest(std::function<void()> next);
  void FailPreparation(const std::string& title, const std::string& message);

  RuntimePlatform platform_;
  std::shared_ptr<plat::res::Bundle> remote_manifest_bundle_;
  std::optional<std::map<std::string, std::string>> local_hashes_;
  std::optional<Bytes> downloaded_manifest_;
  bool have_remote_md5_ = false;
  bool manifests_saved_ = false;
  bool prepared_ = false;
};

}  // namespace halcyon::AssetBundleAgent
