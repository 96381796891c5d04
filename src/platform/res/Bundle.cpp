/*
 * Packs named assets into one byte buffer and reads them back. BundleWriter collects items, and
 * Finish lays out the header, table and data. Bundle::FromMemory verifies the header, the checksum
 * and every table range before it keeps the buffer, so the later lookups slice it without checking
 * again. The manifest travels as a table entry with a reserved type: name lookups skip it, and
 * Manifest() parses it on each call.
 */
#include "platform/res/Bundle.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <set>

namespace plat::res {

namespace {

constexpr char kMagic[4] = {'L', 'K', 'B', 'N'};
constexpr uint32_t kFormatVersion = 1;
// Lies outside the AssetType values, so a manifest entry cannot be mistaken for an asset of some
// type.
constexpr uint8_t kManifestType = 0xFF;
// Magic, version, count and CRC at 4 bytes each; the checksum covers everything from this offset
// on.
constexpr size_t kHeaderSize = 16;

// Shifting puts the low byte first whatever the host's byte order: 0x1234 becomes 0x34, 0x12.
void PutU16(Bytes& b, uint16_t v) {
  for (int i = 0; i < 2; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutU32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutU64(Bytes& b, uint64_t v) {
  for (int i = 0; i < 8; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Reads fixed-size fields and fails instead of running past the end.
struct Reader {
  const Bytes& b;
  size_t pos = 0;
  bool ok = true;
  // A failure sticks: once `ok` is false each later call returns 0, so a caller may read several
  // fields and test `ok` once. `pos` must never pass the end, or the subtraction would wrap; code
  // that moves it by hand has to check the remaining length first.
  uint64_t Get(int bytes) {
    if (!ok || b.size() - pos < static_cast<size_t>(bytes)) {
      ok = false;
      return 0;
    }
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(b[pos + i]) << (8 * i);
    pos += bytes;
    return v;
  }
};

// Relies on Bytes being the last enumerator of AssetType; a type added after it would be refused
// here.
bool ValidType(uint8_t t) {
  return t == kManifestType || t <= static_cast<uint8_t>(AssetType::Bytes);
}

}  // namespace

// Table-driven CRC-32 with the register inverted on entry and exit. Because of that, an earlier
// result can be passed as `crc` to continue over the next piece, and empty input returns `crc`
// unchanged.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    // Entry i is what eight single-bit steps make of byte i, so the main loop handles a whole byte
    // per lookup.
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

// --- manifest ---

void BundleManifest::Add(std::string bundle, std::vector<std::string> dependencies) {
  // Adding a bundle again replaces its earlier dependency list.
  deps_[std::move(bundle)] = std::move(dependencies);
}

bool BundleManifest::Contains(std::string_view bundle) const {
  return deps_.find(bundle) != deps_.end();
}

std::vector<std::string> BundleManifest::AllBundles() const {
  std::vector<std::string> out;
  for (const auto& [name, _] : deps_) out.push_back(name);
  return out;
}

const std::vector<std::string>& BundleManifest::DirectDependencies(std::string_view bundle) const {
  // Static, so the reference returned for an unknown bundle stays valid after the call.
  static const std::vector<std::string> none;
  auto it = deps_.find(bundle);
  return it == deps_.end() ? none : it->second;
}

// Depth-first walk that appends a name only after its own dependencies. If A needs B and C, and B
// needs C, the walk goes A, B, C and appends C, then B; C is then skipped as already seen, giving
// C, B. A dependency the manifest does not list itself is still returned, with nothing below it.
std::vector<std::string> BundleManifest::AllDependencies(std::string_view bundle) const {
  std::vector<std::string> out;
  // Starting with the bundle itself keeps a cycle that leads back to it from listing it as its own
  // dependency.
  std::set<std::string, std::less<>> seen{std::string(bundle)};
  std::function<void(std::string_view)> visit = [&](std::string_view name) {
    for (const auto& d : DirectDependencies(name)) {
      if (!seen.insert(d).second) continue;
      visit(d);
      out.push_back(d);
    }
  };
  visit(bundle);
  return out;
}

Bytes BundleManifest::Serialize() const {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  auto& bundles = j["bundles"] = nlohmann::ordered_json::object();
  // `deps_` is a sorted map, so equal manifests serialize to equal bytes whatever the order of the
  // Add calls.
  for (const auto& [name, deps] : deps_) bundles[name] = deps;
  std::string text = j.dump();
  return Bytes(text.begin(), text.end());
}

Result<BundleManifest> BundleManifest::Parse(const Bytes& data) {
  // Every member's type is checked below; the catch only keeps a slip from ending the game.
  try {
    return ParseChecked(data);
  } catch (const nlohmann::json::exception& e) {
    return Fail(std::string("the bundle manifest is malformed: ") + e.what());
  }
}

Result<BundleManifest> BundleManifest::ParseChecked(const Bytes& data) {
  // The last argument turns parse exceptions off; broken text yields a discarded value, which the
  // next test catches.
  auto j = nlohmann::json::parse(data.begin(), data.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("bundles") || !j["bundles"].is_object())
    return Fail("the bundle manifest is not a JSON object with \"bundles\"");
  BundleManifest m;
  for (const auto& [name, deps] : j["bundles"].items()) {
    if (!deps.is_array()) return Fail("the dependencies of \"" + name + "\" are not a list");
    std::vector<std::string> list;
    for (const auto& d : deps) {
      if (!d.is_string()) return Fail("a dependency of \"" + name + "\" is not a name");
      list.push_back(d.get<std::string>());
    }
    m.Add(name, std::move(list));
  }
  return m;
}

// --- bundle ---

Result<std::shared_ptr<Bundle>> Bundle::FromMemory(Bytes data) {
  // The size test comes first so that the comparison and the three header reads below stay inside
  // the buffer.
  if (data.size() < kHeaderSize || std::memcmp(data.data(), kMagic, 4) != 0)
    return Fail("not a content bundle");
  Reader r{data, 4};
  uint32_t version = static_cast<uint32_t>(r.Get(4));
  if (version != kFormatVersion)
    return Fail("unsupported bundle format version " + std::to_string(version));
  uint32_t count = static_cast<uint32_t>(r.Get(4));
  uint32_t crc = static_cast<uint32_t>(r.Get(4));
  if (Crc32(data.data() + kHeaderSize, data.size() - kHeaderSize) != crc)
    return Fail("the bundle is damaged or truncated");

  // The constructor is private, which rules out std::make_shared.
  std::shared_ptr<Bundle> b(new Bundle());
  // Each table entry takes at least 19 bytes; a count that cannot fit is refused before reserving.
  if (count > (data.size() - kHeaderSize) / 19) return Fail("the bundle's asset table is damaged");
  b->entries_.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    size_t len = static_cast<size_t>(r.Get(2));
    // The name length is checked against what is left before `pos` moves past it, which keeps the
    // reader's position inside the buffer.
    if (!r.ok || data.size() - r.pos < len) return Fail("the bundle's asset table is damaged");
    std::string name(reinterpret_cast<const char*>(data.data() + r.pos), len);
    r.pos += len;
    uint8_t type = static_cast<uint8_t>(r.Get(1));
    uint64_t offset = r.Get(8);
    uint64_t size = r.Get(8);
    if (!r.ok || !ValidType(type)) return Fail("the bundle's asset table is damaged");
    bool manifest = type == kManifestType;
    // The manifest's type byte is no AssetType value, so the entry is stored as Bytes and told
    // apart by its flag.
    b->entries_.push_back(
        {std::move(name), manifest ? AssetType::Bytes : AssetType(type), manifest, offset, size});
  }
  // The table's length varies with the names, so the start of the data is known only once the last
  // entry is read.
  b->data_start_ = r.pos;
  uint64_t room = data.size() - b->data_start_;
  for (const auto& e : b->entries_) {
    // Written as a subtraction because offset + size could wrap at 64 bits. With room 100 and
    // offset 90, a size of 20 exceeds the remaining 10 and is refused. The first test keeps the
    // subtraction from going below zero.
    if (e.offset > room || e.size > room - e.offset)
      return Fail("asset \"" + e.name + "\" lies outside the bundle");
  }
  // Moved only now, since the reader and the checks above still use `data`.
  b->data_ = std::move(data);
  return b;
}

Result<std::shared_ptr<Bundle>> Bundle::FromFile(const std::string& path) {
  auto bytes = ReadFile(path);
  if (!bytes) return Fail("cannot read " + path);
  auto b = FromMemory(std::move(*bytes));
  if (!b) return Fail(path + ": " + b.error());
  return b;
}

// Linear search in file order. Two assets may share a name when their types differ; AssetType::Any
// then takes the earlier one.
const Bundle::Entry* Bundle::Find(std::string_view name, AssetType type) const {
  for (const auto& e : entries_) {
    if (e.manifest || e.name != name) continue;
    if (type == AssetType::Any || e.type == type) return &e;
  }
  return nullptr;
}

bool Bundle::Contains(std::string_view name, AssetType type) const {
  return Find(name, type) != nullptr;
}

std::optional<Bytes> Bundle::Read(std::string_view name, AssetType type) const {
  const Entry* e = Find(name, type);
  if (!e) return std::nullopt;
  // FromMemory has already checked this range. The caller gets a copy that does not depend on the
  // bundle's lifetime.
  auto begin = data_.begin() + static_cast<ptrdiff_t>(data_start_ + e->offset);
  return Bytes(begin, begin + static_cast<ptrdiff_t>(e->size));
}

std::vector<std::pair<std::string, Bytes>> Bundle::ReadAll(AssetType type) const {
  std::vector<std::pair<std::string, Bytes>> out;
  for (const auto& e : entries_) {
    if (e.manifest || (type != AssetType::Any && e.type != type)) continue;
    auto begin = data_.begin() + static_cast<ptrdiff_t>(data_start_ + e.offset);
    out.emplace_back(e.name, Bytes(begin, begin + static_cast<ptrdiff_t>(e.size)));
  }
  return out;
}

std::optional<BundleManifest> Bundle::Manifest() const {
  for (const auto& e : entries_) {
    if (!e.manifest || e.name != kManifestAssetName) continue;
    auto begin = data_.begin() + static_cast<ptrdiff_t>(data_start_ + e.offset);
    auto m = BundleManifest::Parse(Bytes(begin, begin + static_cast<ptrdiff_t>(e.size)));
    // A manifest that does not parse is reported like an absent one; the error text is dropped.
    if (m) return std::move(m).value();
    return std::nullopt;
  }
  return std::nullopt;
}

// --- writer ---

Result<void> BundleWriter::Add(std::string name, AssetType type, Bytes data) {
  // The table stores the name's length in 16 bits, hence the limit of 65535 bytes.
  if (name.empty() || name.size() > 0xFFFF) return Fail("bad asset name \"" + name + "\"");
  uint8_t t = static_cast<uint8_t>(type);
  for (const auto& it : items_) {
    if (it.name == name && it.type == t) return Fail("asset \"" + name + "\" is added twice");
  }
  items_.push_back({std::move(name), t, std::move(data)});
  return {};
}

void BundleWriter::SetManifest(const BundleManifest& manifest) {
  // Removing the earlier manifest first keeps at most one in the bundle, so calling this again
  // replaces it.
  std::erase_if(items_, [](const Item& it) { return it.type == kManifestType; });
  items_.push_back({std::string(Bundle::kManifestAssetName), kManifestType, manifest.Serialize()});
}

// Walks the items twice in the same order, first for the table and then for the data, so the
// running offset matches where each asset lands: sizes 10, 5 and 7 get offsets 0, 10 and 15. The
// items stay in place, so more can be added and Finish called again.
Bytes BundleWriter::Finish() const {
  Bytes body;
  uint64_t offset = 0;
  for (const auto& it : items_) {
    PutU16(body, static_cast<uint16_t>(it.name.size()));
    body.insert(body.end(), it.name.begin(), it.name.end());
    body.push_back(it.type);
    PutU64(body, offset);
    PutU64(body, it.data.size());
    offset += it.data.size();
  }
  for (const auto& it : items_) body.insert(body.end(), it.data.begin(), it.data.end());
  Bytes out(kMagic, kMagic + 4);
  PutU32(out, kFormatVersion);
  PutU32(out, static_cast<uint32_t>(items_.size()));
  // The checksum needs the complete body, which is why the body is built before the header.
  PutU32(out, Crc32(body.data(), body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

}  // namespace plat::res
