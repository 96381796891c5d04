#include "delivery/agent/RuntimeUtil.h"

#include "platform/core/Encoding.h"

#include <openssl/evp.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "delivery/agent/Define.h"
#include "delivery/agent/Hoge.h"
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
      return std::nullopt;
  }
}

std::optional<std::string> CreateDirectoryFromFilePath(const std::string& file_path) {
  auto slash = file_path.rfind('/');
  if (slash == std::string::npos || slash == 0) return std::nullopt;
  std::string dir = file_path.substr(0, slash);
  std::error_code ec;
  if (fs::is_directory(dir, ec)) return std::nullopt;
  if (!fs::create_directories(dir, ec) || ec) return std::nullopt;
  return dir;
}

Bytes Decrypt(const Bytes& source) {
  return Hoge::DeHoge(source);
}

std::shared_ptr<plat::res::Bundle> ExtractDecryptedAssetBundle(const Bytes& bytes) {
  auto b = plat::res::Bundle::FromMemory(Decrypt(bytes));
  if (!b) return nullptr;
  return std::move(b).value();
}

void SaveLocalManifest(const Bytes& manifest_file,
                       const std::function<void(const std::string&)>& on_load_failed) {
  std::string path = Define::LocalManifestPath();
  CreateDirectoryFromFilePath(path);
  if (!WriteFileAtomically(path, manifest_file) && on_load_failed)
    on_load_failed("マニフェストファイルの保存に失敗しました\n" + path);
}

std::string TemporaryPath(const std::string& path) {
  return plat::os::TemporaryOf(path);
}

plat::Result<void> WriteTemporary(const std::string& path, const Bytes& bytes) {
  return plat::os::WriteTemporary(path, bytes);
}

plat::Result<void> CommitTemporary(const std::string& path) {
  return plat::os::CommitTemporary(path);
}
plat::Result<void> CommitTemporaryUnflushed(const std::string& path) {
  return plat::os::CommitTemporary(path, plat::os::FolderFlush::Later);
}
plat::Result<void> FlushFolderOf(const std::string& path) {
  return plat::os::FlushFolderOf(path);
}

void DiscardTemporary(const std::string& path) {
  plat::os::DiscardTemporary(path);
}

plat::Result<void> WriteFileAtomically(const std::string& path, const Bytes& bytes) {
  return plat::os::WriteFileAtomically(path, bytes);
}

bool IsSafeStoragePath(std::string_view path) {
  return plat::res::IsSafeRelativePath(path);
}

std::string Md5Hex(const uint8_t* data, size_t size) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned n = 0;
  if (EVP_Digest(data, size, out, &n, EVP_md5(), nullptr) != 1) return {};
  return plat::encoding::Hex(out, n);
}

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
  if (std::ferror(f.get())) return {};
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned n = 0;
  if (EVP_DigestFinal_ex(md.get(), out, &n) != 1) return {};
  return {plat::encoding::Hex(out, n), size};
}

}  // namespace halcyon::AssetBundleAgent::RuntimeUtil
