// File operations the downloaders share. Every write goes to a temporary name first and is
// renamed into place, so an interrupted write never leaves a truncated file under a valid name.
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

namespace plat::res {
class Bundle;
}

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

// The game's atomic writer (platform/os/AtomicFile.h): temporary, flush, rename, each checked.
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
void DiscardTemporary(const std::string& path);

// A path from a manifest that may name a file under the storage root: relative, components of
// letters, digits, '.', '_' and '-', none of them "." or "..".
bool IsSafeStoragePath(std::string_view path);
// Lower-case hex MD5.
std::string Md5Hex(const uint8_t* data, size_t size);
// The MD5 and size of a file's bytes; size is -1 when it cannot be read.
struct FileDigest {
  std::string md5;
  int64_t size = -1;
};
FileDigest Md5OfFile(const std::string& path);

}  // namespace halcyon::AssetBundleAgent::RuntimeUtil
