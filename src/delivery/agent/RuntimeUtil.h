// What the downloaders and the runtime loader share: file operations on the storage root, the
// bundle key, and the decisions around a download (which version, whether to download at the
// title, what follows a finished one), read from the host's state (DeliveryHost).
//
// Every write goes to a temporary first and is renamed into place, so an interrupted write
// never leaves a truncated file under a valid name. Temporaries live in their own folder
// (Define::PartialFileRoot) under names made from their target, never beside it, so no
// manifest entry can name another file's temporary.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "delivery/agent/Enums.h"
#include "platform/core/Result.h"
#include "platform/res/Bundle.h"

namespace halcyon::AssetBundleAgent::RuntimeUtil {

using Bytes = std::vector<uint8_t>;

std::optional<std::string> GetPlatformDirectoryName(RuntimePlatform platform);
// Creates the directory part of a "/"-separated file path when missing; returns it when created.
std::optional<std::string> CreateDirectoryFromFilePath(const std::string& file_path);
Bytes Decrypt(const Bytes& source);
// Descrambles with the library key and opens the bundle from memory; null when it is not one.
std::shared_ptr<plat::res::Bundle> ExtractDecryptedAssetBundle(const Bytes& bytes);
// Writes the engine manifest bundle to Define::LocalManifestPath(); on failure calls
// on_load_failed with the reason.
void SaveLocalManifest(const Bytes& manifest_file,
                       const std::function<void(const std::string&)>& on_load_failed = {});

// The atomic writer (platform/os/AtomicFile.h) behind each: temporary, flush, rename, checked.
// Writes `bytes` to the temporary of `path` and renames it over `path`.
plat::Result<void> WriteFileAtomically(const std::string& path, const Bytes& bytes);
// Where WriteTemporary puts the bytes of `path`.
std::string TemporaryPath(const std::string& path);
// Writes and flushes the temporary only; Commit renames it. For a file checked before it takes
// its place, or a pair of files that must change together as far as the file system allows.
plat::Result<void> WriteTemporary(const std::string& path, const Bytes& bytes);
plat::Result<void> CommitTemporary(const std::string& path);
// The rename only; FlushFolderOf makes it durable, once per folder.
plat::Result<void> CommitTemporaryUnflushed(const std::string& path);
plat::Result<void> FlushFolderOf(const std::string& path);
// Writes `path` through a temporary no other writer uses, unless a file is there by then
// (false): for a cache that must never replace what a download put in its place.
plat::Result<bool> WriteFileUnlessPresent(const std::string& path, const Bytes& bytes);
void DiscardTemporary(const std::string& path);
// Where the received part of `target` is kept while it should become the file of that hash; a
// changed entry never continues another version's bytes.
std::string PartialPath(const std::string& target, const std::string& hash);
// Every temporary and received part: after a complete run nothing there is needed.
void ClearPartialFiles();

// A path from a manifest that may name a file under the storage root (plat::res's rule: relative,
// no "..", no backslash or NUL; UTF-8 and spaces allowed).
bool IsSafeStoragePath(std::string_view path);
// A safe path that is not the storage's own: the two local manifests, the isolated files'
// folder or the folder of temporaries.
bool IsDownloadableEntry(std::string_view path);
// Lower-case hex MD5.
std::string Md5Hex(const uint8_t* data, size_t size);
// The MD5 and size of a file's bytes; size is -1 when it cannot be read.
struct FileDigest {
  std::string md5;
  int64_t size = -1;
};
FileDigest Md5OfFile(const std::string& path);

// --- the runtime side's decisions ---

const std::vector<std::string>& BuiltinSceneNames();
// The local engine manifest bundle ("Map"), descrambled; null when there is none.
std::shared_ptr<plat::res::Bundle> LoadLocalManifestBundle();
std::optional<plat::res::BundleManifest> LoadAssetBudnleManifest(
    const std::shared_ptr<plat::res::Bundle>& bundle);
// The android_res_version of the first released_resource row for the running app version.
std::string GetDownloadableResourceVersion();
bool ShouldDownloadOnTop();
bool ShouldDownlodIsolatedFileOnTop(const std::string& download_target_version);
// The player's resource version saved, then the runtime loader initialised.
void OnFinishedTopDownload(const std::string& downloaded_version);
void OnFinishedIsolatedDownload(const std::string& downloaded_version);
void DeleteLocalCache();
bool IsBuiltinScene(const std::string& scene_name);

}  // namespace halcyon::AssetBundleAgent::RuntimeUtil
