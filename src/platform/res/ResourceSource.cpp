/*
 * Finds the bytes behind a resource path. FolderSource checks the path, then tries the extensions
 * of the asset type in turn through ReadFile. Load instead forwards to the single process-wide
 * loader that SetLoader installs, and finds nothing until one is set.
 */
#include "platform/res/ResourceSource.h"

#include <sys/stat.h>

#include <cstdio>

namespace plat::res {

namespace {
// Built at first use, so it exists even when another file's static initializer calls SetLoader.
Loader& CurrentLoader() {
  static Loader loader;
  return loader;
}
}  // namespace

// The order decides which file wins: an Image path "Logo" tries Logo.png, Logo.jpg, then Logo as
// written. The lists are static because callers receive a reference.
const std::vector<std::string>& ExtensionsFor(AssetType type) {
  static const std::vector<std::string> any = {"",     ".json", ".png", ".wav",
                                               ".ogg", ".tsv",  ".txt", ".bytes"};
  static const std::vector<std::string> tmpl = {".json", ""};
  static const std::vector<std::string> image = {".png", ".jpg", ""};
  static const std::vector<std::string> audio = {".wav", ".ogg", ""};
  static const std::vector<std::string> text = {".txt", ".tsv", ".json", ""};
  static const std::vector<std::string> bytes = {".bytes", ""};
  switch (type) {
    case AssetType::Template:
      return tmpl;
    case AssetType::Image:
      return image;
    case AssetType::Audio:
      return audio;
    case AssetType::Text:
      return text;
    case AssetType::Bytes:
      return bytes;
    case AssetType::Any:
      break;
  }
  return any;
}

bool IsSafeRelativePath(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  size_t start = 0;
  // `<=` lets a trailing slash produce one last, empty component: for "a/" the second round starts
  // at 2, the path's size, and the path is refused.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    // An empty or "." component names the same file as a path without it.
    if (part.empty() || part == "." || part == "..") return false;
    for (char c : part) {
      if (c == '\\' || c == '\0') return false;
    }
    start = end + 1;
  }
  return true;
}

std::optional<Bytes> ReadFile(const std::string& file) {
  // One read into a buffer of the file's size; byte-wise stream iteration was the bottleneck of
  // bundle loading and the content server.
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return std::nullopt;
  // A folder opens too, and reports a size no buffer can take.
  struct stat st = {};
  if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fclose(f);
    return std::nullopt;
  }
  Bytes data;
  bool ok = true;
  // The reported size is only a hint for the reservation; the loop reads to the real end, even if
  // the file has changed length since.
  if (st.st_size > 0) data.reserve(static_cast<size_t>(st.st_size));
  uint8_t chunk[65536];
  for (;;) {
    size_t n = std::fread(chunk, 1, sizeof chunk, f);
    data.insert(data.end(), chunk, chunk + n);
    // A short read means either the end or an error, and ferror tells which. A file of exactly
    // 65536 bytes takes a second read that returns 0.
    if (n < sizeof chunk) {
      ok = !std::ferror(f);
      break;
    }
  }
  std::fclose(f);
  if (!ok) return std::nullopt;
  return data;
}

std::optional<Bytes> FolderSource::Read(std::string_view path, AssetType type) {
  if (!IsSafeRelativePath(path)) return std::nullopt;
  for (const auto& ext : ExtensionsFor(type)) {
    if (auto data = ReadFile(root_ + "/" + std::string(path) + ext)) return data;
  }
  return std::nullopt;
}

void SetLoader(Loader loader) {
  CurrentLoader() = std::move(loader);
}

std::optional<Bytes> Load(std::string_view path, AssetType type) {
  // Calling an empty std::function would throw.
  if (!CurrentLoader()) return std::nullopt;
  return CurrentLoader()(path, type);
}

}  // namespace plat::res
