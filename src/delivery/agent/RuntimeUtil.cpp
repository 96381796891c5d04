/*
 * Implements the file handling and download decisions shared by the downloaders and the runtime
 * loader. A file under the storage root is first written to a temporary whose name is computed
 * from its target path, then renamed into place; other paths are left to the platform's atomic
 * writer. Because the name depends on the path alone, the write, commit and discard steps find the
 * same temporary without sharing any state. The title-screen decisions read the host's hooks and
 * the local manifest, and a finished download ends by initialising RuntimeLoader, which calls back
 * here to load that manifest.
 */
#include "delivery/agent/RuntimeUtil.h"

#include "platform/core/Encoding.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "delivery/DeliveryHost.h"
#include "delivery/agent/Define.h"
#include "delivery/agent/Hoge.h"
#include "delivery/agent/RuntimeLoader.h"
#include "platform/core/Log.h"
#include "platform/os/AtomicFile.h"
#include "platform/res/Bundle.h"
#include "platform/res/ResourceSource.h"

namespace halcyon::AssetBundleAgent::RuntimeUtil {

namespace fs = std::filesystem;

std::optional<std::string> GetPlatformDirectoryName(RuntimePlatform platform) {
  switch (platform) {
    case RuntimePlatform::Android:
      return "Android";
    case RuntimePlatform::IPhonePlayer:
      return "iOS";
    case RuntimePlatform::OSXPlayer:
      return "OSX";
    case RuntimePlatform::WindowsPlayer:
      return "Windows";
    default:
      // No directory name for other platforms; VersionBasedDownloader turns this into an empty URL
      // segment.
      return std::nullopt;
  }
}

std::optional<std::string> CreateDirectoryFromFilePath(const std::string& file_path) {
  auto slash = file_path.rfind('/');
  // A bare file name or a file directly under "/" has no directory to create.
  if (slash == std::string::npos || slash == 0) return std::nullopt;
  std::string dir = file_path.substr(0, slash);
  std::error_code ec;
  if (fs::is_directory(dir, ec)) return std::nullopt;
  // Failure and "already there" both return nothing, so the result cannot tell a caller that the
  // directory is usable; the write that follows shows that.
  if (!fs::create_directories(dir, ec) || ec) return std::nullopt;
  return dir;
}

Bytes Decrypt(const Bytes& source) {
  return Hoge::DeHoge(source);
}

// Takes the bytes as stored or downloaded, still scrambled. Bytes that were already descrambled
// must not be passed in, as Decrypt is applied unconditionally.
std::shared_ptr<plat::res::Bundle> ExtractDecryptedAssetBundle(const Bytes& bytes) {
  auto b = plat::res::Bundle::FromMemory(Decrypt(bytes));
  if (!b) return nullptr;
  return std::move(b).value();
}

// The directory is made first because the write needs it; its own failure surfaces as a failed
// write and reaches the callback that way.
void SaveLocalManifest(const Bytes& manifest_file,
                       const std::function<void(const std::string&)>& on_load_failed) {
  std::string path = Define::LocalManifestPath();
  CreateDirectoryFromFilePath(path);
  if (!WriteFileAtomically(path, manifest_file) && on_load_failed)
    on_load_failed("マニフェストファイルの保存に失敗しました\n" + path);
}

// The same target gives the same name on each call, which ties WriteTemporary, CommitTemporary and
// DiscardTemporary together. It also means that two writers of one target share a temporary.
std::string TemporaryPath(const std::string& path) {
  const std::string& root = Define::StorageRootPath();
  // In the storage, under a name no manifest entry can take (beside the target, an entry
  // "x.tmp" would be another entry's temporary); elsewhere the writer's own, beside.
  if (!path.starts_with(root)) return plat::os::TemporaryOf(path);
  auto* p = reinterpret_cast<const uint8_t*>(path.data());
  return Define::PartialFileRoot() + Md5Hex(p, path.size()) + ".tmp";
}

// The name joins the MD5 of the target path with the expected content hash. For hash "ab12" it
// ends in "-ab12.resume", so when the entry changes to "cd34" a different file is used and the old
// part is not continued.
std::string PartialPath(const std::string& target, const std::string& hash) {
  auto* p = reinterpret_cast<const uint8_t*>(target.data());
  return Define::PartialFileRoot() + Md5Hex(p, target.size()) + "-" + hash + ".resume";
}

void ClearPartialFiles() {
  std::error_code ec;
  fs::remove_all(Define::PartialFileRoot(), ec);
}

plat::Result<void> WriteTemporary(const std::string& path, const Bytes& bytes) {
  const std::string tmp = TemporaryPath(path);
  // Equal names mean the target lies outside the storage root, where the platform writer handles
  // its own temporaries. The commit and discard functions make the same test, so a file stays with
  // one scheme throughout.
  if (tmp == plat::os::TemporaryOf(path)) return plat::os::WriteTemporary(path, bytes);
  CreateDirectoryFromFilePath(tmp);
  // The temporary itself written whole and flushed through the atomic writer.
  return plat::os::WriteFileAtomically(tmp, bytes);
}

namespace {
// The storage's temporaries sit apart from their targets: moved in by name, the folder flushed
// now or, for many files in few folders, once per folder later.
plat::Result<void> MoveIn(const std::string& path, bool flush_now) {
  std::error_code ec;
  // Must see the same `path` text that WriteTemporary was given, since the temporary's name is a
  // hash of it. A failed rename drops the temporary and leaves the target as it was.
  fs::rename(TemporaryPath(path), path, ec);
  if (ec) {
    DiscardTemporary(path);
    return plat::Fail("cannot rename into " + path + ": " + ec.message());
  }
  // Without the flush the rename may not survive a power loss, so a caller passing false owes a
  // later FlushFolderOf for that folder.
  return flush_now ? plat::os::FlushFolderOf(path) : plat::Result<void>{};
}
}  // namespace

plat::Result<void> CommitTemporary(const std::string& path) {
  if (TemporaryPath(path) == plat::os::TemporaryOf(path)) return plat::os::CommitTemporary(path);
  return MoveIn(path, true);
}

plat::Result<void> CommitTemporaryUnflushed(const std::string& path) {
  if (TemporaryPath(path) == plat::os::TemporaryOf(path))
    return plat::os::CommitTemporary(path, plat::os::FolderFlush::Later);
  return MoveIn(path, false);
}

plat::Result<void> FlushFolderOf(const std::string& path) {
  return plat::os::FlushFolderOf(path);
}

plat::Result<bool> WriteFileUnlessPresent(const std::string& path, const Bytes& bytes) {
  // The extra suffix keeps this copy apart from the temporary a download may be filling for the
  // same target.
  const std::string tmp = TemporaryPath(path) + ".copy.tmp";
  CreateDirectoryFromFilePath(tmp);
  if (auto r = plat::os::WriteFileAtomically(tmp, bytes); !r) return plat::Fail(r.error());
  return plat::os::MoveInUnlessPresent(tmp, path);
}

void DiscardTemporary(const std::string& path) {
  const std::string tmp = TemporaryPath(path);
  if (tmp == plat::os::TemporaryOf(path)) return plat::os::DiscardTemporary(path);
  // The error is ignored: discarding a temporary that was never written is normal.
  std::error_code ec;
  fs::remove(tmp, ec);
}

plat::Result<void> WriteFileAtomically(const std::string& path, const Bytes& bytes) {
  if (TemporaryPath(path) == plat::os::TemporaryOf(path))
    return plat::os::WriteFileAtomically(path, bytes);
  // If the temporary cannot be written, the commit is skipped and the existing target stays
  // untouched.
  if (auto r = WriteTemporary(path, bytes); !r) return r;
  return CommitTemporary(path);
}

bool IsSafeStoragePath(std::string_view path) {
  return plat::res::IsSafeRelativePath(path);
}

bool IsDownloadableEntry(std::string_view path) {
  if (!IsSafeStoragePath(path)) return false;
  // A manifest entry with one of these names would overwrite the local manifests that decide what
  // the next run downloads.
  if (path == Define::ManifestFileName || path == Define::MD5ManifestFileName) return false;
  for (std::string_view folder :
       {Define::IsolatedFileDirectoryName, Define::PartialFileDirectoryName}) {
    // A plain text prefix test, so the folder constants themselves decide what counts as inside.
    if (path.starts_with(folder)) return false;
  }
  return true;
}

// MD5 yields 16 bytes, hence 32 hex characters; a digest failure returns an empty string.
std::string Md5Hex(const uint8_t* data, size_t size) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned n = 0;
  if (EVP_Digest(data, size, out, &n, EVP_md5(), nullptr) != 1) return {};
  return plat::encoding::Hex(out, n);
}

// Hashes in 256 KiB pieces, so memory use does not grow with the file. A 600 KiB file is read as
// 256, 256 and 88 KiB, and the short third read ends the loop. Each failure returns the default
// digest, whose size is -1, while an empty file gives size 0 and a valid hash.
FileDigest Md5OfFile(const std::string& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
  std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> md(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  if (!f || !md || EVP_DigestInit_ex(md.get(), EVP_md5(), nullptr) != 1) return {};
  std::vector<unsigned char> buf(256 * 1024);
  int64_t size = 0;
  for (;;) {
    size_t n = std::fread(buf.data(), 1, buf.size(), f.get());
    if (n > 0) EVP_DigestUpdate(md.get(), buf.data(), n);
    size += static_cast<int64_t>(n);
    if (n < buf.size()) break;
  }
  // A short read means either the end of the file or an error; without this check a partly read
  // file would get a plausible digest.
  if (std::ferror(f.get())) return {};
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned n = 0;
  if (EVP_DigestFinal_ex(md.get(), out, &n) != 1) return {};
  return {plat::encoding::Hex(out, n), size};
}

const std::vector<std::string>& BuiltinSceneNames() {
  static const std::vector<std::string> names = {"Launch", "DataMigration"};
  return names;
}

std::shared_ptr<plat::res::Bundle> LoadLocalManifestBundle() {
  std::error_code ec;
  if (!fs::exists(Define::LocalManifestPath(), ec)) return nullptr;
  // The manifest bundle held by the runtime loader is released before its replacement is opened,
  // but only once a local file is known to exist.
  RuntimeLoader::UnloadManifestBundle();
  auto bytes = plat::res::ReadFile(Define::LocalManifestPath());
  return bytes ? ExtractDecryptedAssetBundle(*bytes) : nullptr;
}

std::optional<plat::res::BundleManifest> LoadAssetBudnleManifest(
    const std::shared_ptr<plat::res::Bundle>& bundle) {
  if (!bundle) return std::nullopt;
  return bundle->Manifest();
}

// Empty when a hook is unset or no row matches the app version; ShouldDownloadOnTop reads that as
// nothing to download.
std::string GetDownloadableResourceVersion() {
  auto& h = Lark::DeliveryHost::I();
  if (!h.ReleasedResourceList || !h.GetAppVersion) return "";
  const std::string app = h.GetAppVersion();
  for (const auto& r : h.ReleasedResourceList()) {
    if (r.AppVersion == app) return r.AndroidResVersion;
  }
  return "";
}

bool ShouldDownloadOnTop() {
  auto& h = Lark::DeliveryHost::I();
  if (!h.IsAssetBundleMode || !h.IsAssetBundleMode()) return false;
  std::error_code ec;
  // A missing manifest asks for a download before any version is compared, even when no released
  // version is known.
  if (!fs::exists(Define::LocalManifestPath(), ec)) return true;
  const std::string version = GetDownloadableResourceVersion();
  if (version.empty()) return false;
  // An unset hook gives an empty current version, which differs from a released "12" and so asks
  // for a download.
  const std::string current = h.GetCurrentResourceVersion ? h.GetCurrentResourceVersion() : "";
  return current != version;
}

bool ShouldDownlodIsolatedFileOnTop(const std::string&) {
  return false;
}

// Call this only after the manifests are saved: the version is set before the player data is
// stored so that the save includes it, and Initialize then reads the manifest from disk. The empty
// callback means a manifest that cannot be loaded is not reported here.
void OnFinishedTopDownload(const std::string& downloaded_version) {
  auto& h = Lark::DeliveryHost::I();
  if (h.SetCurrentResourceVersion) h.SetCurrentResourceVersion(downloaded_version);
  if (h.SavePlayerData) h.SavePlayerData();
  RuntimeLoader::Initialize([] {});
}

void OnFinishedIsolatedDownload(const std::string&) {}

void DeleteLocalCache() {
  std::error_code ec;
  // Takes everything below the root with it, including temporaries and received parts. A root that
  // does not exist is not an error, so only a real failure is logged.
  fs::remove_all(Define::StorageRootPath(), ec);
  if (ec) plat::log::Error("cannot delete the bundle cache: " + ec.message());
}

bool IsBuiltinScene(const std::string& scene_name) {
  const auto& names = BuiltinSceneNames();
  // The comparison is exact and case-sensitive: "Launch" matches, "launch" does not.
  return std::find(names.begin(), names.end(), scene_name) != names.end();
}

}  // namespace halcyon::AssetBundleAgent::RuntimeUtil
