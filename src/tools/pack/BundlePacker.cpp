/*
 * Packs folders of loose resources into scrambled bundles, plus a manifest of bundle dependencies
 * and a list of checksums. PackBundles scans the folders into one map by resource path, works out
 * which resources each JSON names, and may narrow the map to a requested list with its
 * dependencies. It then groups the resources by bundle name, loads or generates their bytes and
 * writes the bundles. The manifest and the checksum list come last, as they are filled while the
 * bundles are made.
 */
#include "tools/pack/BundlePacker.h"

#include <SDL.h>
#include <SDL_image.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "delivery/AssetBundleDefine.h"
#include "delivery/agent/RuntimeUtil.h"
#include "platform/res/Bundle.h"
#include "platform/res/ResourceSource.h"
#include "platform/res/Scramble.h"

namespace Lark::pack {

namespace fs = std::filesystem;
using plat::Fail;
using plat::res::AssetType;
using plat::res::Bytes;

namespace {

struct Resource {
  std::string path;  // resource path, as the game names it
  fs::path file;
  AssetType type = AssetType::Bytes;
  // Plain files are packed as they are; Image and Tone files are JSON recipes from which the
  // picture or sound is generated.
  enum class Kind { Plain, Image, Tone } kind = Kind::Plain;
};

bool EndsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() &&
         s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// View templates: the Prefabs tree and the character templates beside the skeleton folders.
bool IsTemplatePath(const std::string& path) {
  // Only files directly in the character folder count: "larkStory/Texture/Character/a" is a
  // template, "larkStory/Texture/Character/a/b" is not.
  const std::string chara = "larkStory/Texture/Character/";
  return path.starts_with("Prefabs/") ||
         (path.starts_with(chara) && path.find('/', chara.size()) == std::string::npos);
}

// Derives path and type from the file name alone. The double suffixes are tested first:
// "a/b.image.json" becomes the image "a/b", whereas the plain ".json" rule would make it the text
// "a/b.image". Extensions not listed stay Bytes.
Resource Classify(const std::string& rel, const fs::path& file) {
  Resource r;
  r.file = file;
  auto strip = [&](const std::string& ext) { return rel.substr(0, rel.size() - ext.size()); };
  if (EndsWith(rel, ".image.json")) {
    r.path = strip(".image.json");
    r.type = AssetType::Image;
    r.kind = Resource::Kind::Image;
    return r;
  }
  if (EndsWith(rel, ".tone.json")) {
    r.path = strip(".tone.json");
    r.type = AssetType::Audio;
    r.kind = Resource::Kind::Tone;
    return r;
  }
  std::string ext = fs::path(rel).extension().string();
  r.path = strip(ext);
  if (ext == ".png" || ext == ".jpg")
    r.type = AssetType::Image;
  else if (ext == ".wav" || ext == ".ogg")
    r.type = AssetType::Audio;
  else if (ext == ".tsv" || ext == ".txt")
    r.type = AssetType::Text;
  else if (ext == ".json")
    r.type = IsTemplatePath(r.path) ? AssetType::Template : AssetType::Text;
  return r;
}

plat::Result<Bytes> ReadAll(const fs::path& file) {
  auto b = plat::res::ReadFile(file.string());
  if (!b) return Fail("cannot read " + file.string());
  return std::move(*b);
}

plat::Result<nlohmann::json> ReadJson(const fs::path& file) {
  auto b = ReadAll(file);
  if (!b) return Fail(b.error());
  auto j = nlohmann::json::parse(b->begin(), b->end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) return Fail(file.string() + ": not a JSON object");
  return j;
}

// A flat or banded picture, so changed versions look different.
plat::Result<Bytes> GenerateImage(const fs::path& spec_file) {
  auto spec = ReadJson(spec_file);
  if (!spec) return Fail(spec.error());
  int w = spec->value("width", 64), h = spec->value("height", 64);
  auto color = spec->value("color", std::vector<int>{200, 120, 80, 255});
  int bands = spec->value("bands", 0);
  // Bounds the size before the surface is made, and guarantees the three colour values indexed
  // below; a fourth, alpha, is optional.
  if (w <= 0 || h <= 0 || w > 4096 || h > 4096 || color.size() < 3)
    return Fail(spec_file.string() + ": bad image size or colour");
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return Fail(std::string("cannot make a surface: ") + SDL_GetError());
  auto alpha = color.size() > 3 ? color[3] : 255;
  Uint32 fill = SDL_MapRGBA(s->format, color[0], color[1], color[2], alpha);
  Uint32 dark = SDL_MapRGBA(s->format, color[0] / 2, color[1] / 2, color[2] / 2, alpha);
  SDL_FillRect(s, nullptr, fill);
  // Only even bands are painted dark, the odd ones keep the fill. With height 64 and 4 bands, dark
  // stripes of 16 rows start at rows 0 and 32.
  for (int i = 0; bands > 0 && i < bands; i += 2) {
    // With more bands than rows h / bands is 0, so a stripe is kept at least one row high.
    SDL_Rect r{0, h * i / bands, w, std::max(1, h / bands)};
    SDL_FillRect(s, &r, dark);
  }
  // The picture takes a detour through a file, named by process ID so that two packers running at
  // once do not overwrite each other's.
  fs::path tmp = fs::temp_directory_path() / ("lark-pack-" + std::to_string(::getpid()) + ".png");
  int rc = IMG_SavePNG(s, tmp.string().c_str());
  SDL_FreeSurface(s);
  if (rc != 0) return Fail(std::string("cannot write PNG: ") + IMG_GetError());
  auto bytes = ReadAll(tmp);
  std::error_code ec;
  fs::remove(tmp, ec);
  return bytes;
}

// Appends the low n bytes of v, lowest first: 22050 (0x5622) in 2 bytes is 22 56 in hex.
void PutLe(Bytes& b, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A short sine tone as 16-bit mono WAV.
plat::Result<Bytes> GenerateTone(const fs::path& spec_file) {
  auto spec = ReadJson(spec_file);
  if (!spec) return Fail(spec.error());
  double freq = spec->value("frequency", 440.0), seconds = spec->value("seconds", 0.5);
  if (freq <= 0 || seconds <= 0 || seconds > 30) return Fail(spec_file.string() + ": bad tone");
  const uint32_t rate = 22050;
  // Half a second gives 11025 samples, so 22050 bytes of sound.
  uint32_t n = static_cast<uint32_t>(seconds * rate);
  Bytes b = {'R', 'I', 'F', 'F'};
  // The RIFF size leaves out the first 8 bytes of the file: the 44-byte header less 8 is 36, plus
  // two bytes per sample.
  PutLe(b, 36 + n * 2, 4);
  for (char c : std::string("WAVEfmt ")) b.push_back(static_cast<uint8_t>(c));
  // The format block: 16 bytes long, PCM, one channel, then sample rate, bytes per second, bytes
  // per sample frame and bits per sample. The last three must agree with the 16-bit mono samples
  // written below.
  PutLe(b, 16, 4);
  PutLe(b, 1, 2);
  PutLe(b, 1, 2);
  PutLe(b, rate, 4);
  PutLe(b, rate * 2, 4);
  PutLe(b, 2, 2);
  PutLe(b, 16, 2);
  for (char c : std::string("data")) b.push_back(static_cast<uint8_t>(c));
  PutLe(b, n * 2, 4);
  for (uint32_t i = 0; i < n; ++i) {
    // The peak of 8000 is about a quarter of the 16-bit range, so the cast cannot overflow.
    auto v = static_cast<int16_t>(8000 * std::sin(2 * M_PI * freq * i / rate));
    PutLe(b, static_cast<uint16_t>(v), 2);
  }
  return b;
}

// Walks arrays and objects to any depth. Iterating an object yields its values, so member names
// are not collected.
void CollectStrings(const nlohmann::json& j, std::set<std::string>& out) {
  if (j.is_string()) out.insert(j.get<std::string>());
  if (j.is_structured()) {
    for (const auto& v : j) CollectStrings(v, out);
  }
}

// Keeps the trailing slash, so the result compares equal to a folder as a JSON names it: "a/b/c"
// gives "a/b/". A path without a slash gives empty text.
std::string ParentFolder(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

using ResourceMap = std::map<std::string, Resource>;

// The resource paths a JSON resource names: exact paths, and the files of a folder it names.
plat::Result<std::set<std::string>> DependencyPaths(
    const Resource& r, const ResourceMap& all,
    const std::map<std::string, std::vector<std::string>>& folders) {
  std::set<std::string> deps;
  // Image and tone recipes also end in ".json", but their strings are settings, not references.
  if (r.kind != Resource::Kind::Plain || r.file.extension() != ".json") return deps;
  auto data = ReadAll(r.file);
  if (!data) return Fail(data.error());
  auto j = nlohmann::json::parse(data->begin(), data->end(), nullptr, false);
  if (j.is_discarded()) {
    if (r.type == AssetType::Template)
      return Fail(r.file.string() + ": the template is not valid JSON");
    return deps;  // a text asset that merely looks like JSON
  }
  std::set<std::string> strings;
  CollectStrings(j, strings);
  for (const auto& s : strings) {
    // A string counts only if it equals a known resource path, so ordinary text in the JSON is
    // ignored. A resource never depends on itself.
    if (s != r.path && all.count(s)) deps.insert(s);
    if (s.empty() || s.back() != '/') continue;
    // Only files directly in the named folder are added; those in its subfolders are listed under
    // their own folder.
    if (auto it = folders.find(s); it != folders.end()) {
      for (const auto& p : it->second) {
        if (p != r.path) deps.insert(p);
      }
    }
  }
  return deps;
}

plat::Result<void> WriteOut(const fs::path& file, const Bytes& bytes) {
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  return halcyon::AssetBundleAgent::RuntimeUtil::WriteFileAtomically(file.string(), bytes);
}

}  // namespace

plat::Result<PackReport> PackBundles(const PackOptions& o) {
  if (o.sources.empty() || o.out.empty()) return Fail("give at least one --src and an --out");
  ResourceMap resources;  // by resource path
  // Collects one folder into its own map first and merges it afterwards, because the two kinds of
  // folder merge differently. A later source replaces an earlier one's resource, while a fallback
  // only fills paths still free: with "a/b" in both, the source's file is packed.
  auto scan = [&](const std::string& src, bool fallback) -> plat::Result<void> {
    std::error_code ec;
    if (!fs::is_directory(src, ec)) return Fail(src + " is not a folder");
    ResourceMap found;
    for (auto it = fs::recursive_directory_iterator(src, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (ec) return Fail("cannot list " + src + ": " + ec.message());
      if (!it->is_regular_file()) continue;
      std::string rel = fs::relative(it->path(), src).generic_string();
      // Left behind by a generator that was stopped half-way.
      if (fallback && EndsWith(rel, ".tmp")) continue;
      Resource r = Classify(rel, it->path());
      if (!plat::res::IsSafeRelativePath(r.path)) return Fail("unusable resource name: " + rel);
      // The extension is gone from the key, so "a/b.png" and "a/b.json" in one folder are the same
      // resource and the one visited last stays.
      found[r.path] = r;
    }
    for (auto& [path, r] : found) {
      if (fallback)
        resources.emplace(path, std::move(r));
      else
        resources[path] = std::move(r);
    }
    return {};
  };
  for (const auto& src : o.sources) {
    if (auto r = scan(src, false); !r) return Fail(r.error());
  }
  for (const auto& src : o.fallbacks) {
    if (auto r = scan(src, true); !r) return Fail(r.error());
  }

  std::map<std::string, std::vector<std::string>> folders;  // "a/b/" -> its files' paths
  // Built from the merged map, so a folder reference reaches files from any of the scanned
  // folders.
  for (const auto& [path, r] : resources) folders[ParentFolder(path)].push_back(path);
  std::map<std::string, std::set<std::string>> deps_of;
  for (const auto& [path, r] : resources) {
    // Runs before the narrowing below, which follows these sets to find what the listed resources
    // need.
    auto deps = DependencyPaths(r, resources, folders);
    if (!deps) return Fail(deps.error());
    deps_of[path] = std::move(*deps);
  }
  if (!o.only.empty()) {
    ResourceMap kept;
    std::vector<std::string> todo;
    for (const auto& p : o.only) {
      if (!resources.count(p)) return Fail("listed resource not found: " + p);
      todo.push_back(p);
    }
    while (!todo.empty()) {
      std::string p = std::move(todo.back());
      todo.pop_back();
      // The insert fails for a path already kept, which ends the walk even when two resources name
      // each other.
      if (!kept.insert(*resources.find(p)).second) continue;
      for (const auto& d : deps_of[p]) todo.push_back(d);
    }
    resources = std::move(kept);
  }

  // Bundles by name; two paths differing only in case share one.
  std::map<std::string, std::vector<const Resource*>> bundles;
  std::map<std::string, std::string> bundle_of_path;
  for (const auto& [path, r] : resources) {
    std::string name = Lark::AssetBundleDefine::BundleNameOf(path);
    // Points into the resources map, so that map must not be changed or replaced from here on.
    bundles[name].push_back(&r);
    bundle_of_path[path] = name;
  }

  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) SDL_SetMainReady();
  plat::res::BundleManifest manifest;
  nlohmann::ordered_json md5 = nlohmann::ordered_json::object();
  PackReport report;
  for (const auto& [name, members] : bundles) {
    plat::res::BundleWriter w;
    std::set<std::string> deps;
    for (const Resource* r : members) {
      plat::Result<Bytes> data = r->kind == Resource::Kind::Image  ? GenerateImage(r->file)
                                 : r->kind == Resource::Kind::Tone ? GenerateTone(r->file)
                                                                   : ReadAll(r->file);
      if (!data) return Fail(data.error());
      for (const auto& d : deps_of[r->path]) {
        auto it = bundle_of_path.find(d);
        // Dependencies between resources become dependencies between bundles. The set drops
        // repeats, and a bundle does not list itself.
        if (it != bundle_of_path.end() && it->second != name) deps.insert(it->second);
      }
      auto added = w.Add(Lark::AssetBundleDefine::AssetNameOf(name), r->type, std::move(*data));
      if (!added) return Fail(r->file.string() + ": " + added.error());
    }
    manifest.Add(name, std::vector<std::string>(deps.begin(), deps.end()));
    // The checksum and size are taken after scrambling, so they describe the file as it lies on
    // disk. Each entry is the MD5 in hex, a comma and the byte count.
    Bytes file = plat::res::Scramble(w.Finish(), o.key);
    md5[name] = halcyon::AssetBundleAgent::RuntimeUtil::Md5Hex(file.data(), file.size()) + "," +
                std::to_string(file.size());
    if (auto r = WriteOut(fs::path(o.out) / name, file); !r) return Fail(r.error());
    ++report.bundles;
    report.bytes += static_cast<int64_t>(file.size());
  }
  // The manifest goes into a bundle of its own, scrambled with the same key. It gets no entry in
  // the checksum list and is not counted in the report.
  plat::res::BundleWriter mw;
  mw.SetManifest(manifest);
  if (auto r = WriteOut(fs::path(o.out) / o.manifest_name, plat::res::Scramble(mw.Finish(), o.key));
      !r)
    return Fail(r.error());
  // The list is scrambled as plain text, without a bundle around it.
  std::string text = md5.dump(1);
  if (auto r = WriteOut(fs::path(o.out) / o.md5_name,
                        plat::res::Scramble(Bytes(text.begin(), text.end()), o.key));
      !r)
    return Fail(r.error());
  return report;
}

}  // namespace Lark::pack
