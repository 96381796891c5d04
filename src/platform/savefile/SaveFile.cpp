/*
 * Keeps typed values in checksummed JSON files and hands them back as optionals, empty when a
 * value is absent, of another type or unreadable. A setter turns its value into JSON text for
 * Write, which loads the file, changes the entries in memory and replaces the file; a getter goes
 * through Read and ReadChecked to Load, then parses the text it gets back. Nothing is cached
 * between calls. Changes run under one lock, taken before the load, while reads take none and rely
 * on the file being replaced whole.
 */
#include "platform/savefile/SaveFile.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/os/AtomicFile.h"
#include "platform/res/ResourceSource.h"
#include "platform/savefile/Crypto.h"

namespace plat::savefile {
namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

// A write reads the file, changes entries and writes it whole: two at once (a worker's and the
// main thread's) would lose one's entries.
std::mutex& WriteLock() {
  // One mutex for the whole process, not one per Store, because two stores can name the same file.
  static std::mutex m;
  return m;
}

constexpr std::string_view kMagic = "LARKSAVE1\n";

// These names are stored in each entry's "t" field and are part of the encryption context, so
// changing one makes existing entries of that type unreadable.
const char* TypeName(Type t) {
  switch (t) {
    case Type::Bool:
      return "bool";
    case Type::Int:
      return "int";
    case Type::Float:
      return "float";
    case Type::String:
      return "string";
  }
  return "?";
}

enum class FileState { Missing, Good, Damaged };

// `entries` stays an empty object unless the state is Good, so readers can search it without
// looking at the state.
struct Loaded {
  FileState state = FileState::Missing;
  json entries = json::object();
};

// "LARKSAVE1\n" + SHA-256 of the body in hex + "\n" + the body (a JSON object of entries).
Loaded Load(const std::string& path) {
  Loaded out;
  std::ifstream in(path, std::ios::binary);
  if (!in) return out;
  std::stringstream ss;
  ss << in.rdbuf();
  std::string bytes = ss.str();
  // Set before the checks, so each early return below reports Damaged; Missing is left for a file
  // that could not be opened.
  out.state = FileState::Damaged;
  // The header takes 10 + 64 + 1 = 75 bytes: the hash fills 10 to 73, the newline is byte 74 and
  // the body starts at 75. The length test must come first, as the other two read inside that
  // range.
  if (bytes.size() < kMagic.size() + 65 || bytes.compare(0, kMagic.size(), kMagic) != 0 ||
      bytes[kMagic.size() + 64] != '\n') {
    log::Error("save file " + path + " is not a save file of ours; its entries read as absent");
    return out;
  }
  std::string_view body(bytes.data() + kMagic.size() + 65, bytes.size() - kMagic.size() - 65);
  if (crypto::Sha256Hex(body) != std::string_view(bytes.data() + kMagic.size(), 64)) {
    log::Error("save file " + path + " is damaged; its entries read as absent");
    return out;
  }
  // With exceptions turned off, bad JSON gives a discarded value, which is_object() rejects along
  // with arrays and plain numbers.
  json parsed = json::parse(body, nullptr, false);
  if (!parsed.is_object()) {
    log::Error("save file " + path + " is damaged; its entries read as absent");
    return out;
  }
  out.state = FileState::Good;
  out.entries = std::move(parsed);
  return out;
}

std::string Serialize(const json& entries) {
  std::string body = entries.dump();
  std::string out(kMagic);
  out += crypto::Sha256Hex(body);
  out += '\n';
  out += body;
  return out;
}

bool ParseBoolOption(std::string_view v, bool& out) {
  if (v == "true" || v == "True") {
    out = true;
    return true;
  }
  if (v == "false" || v == "False") {
    out = false;
    return true;
  }
  return false;
}

// Binds a sealed value to its entry name and type: one sealed as int under "gold" opens neither as
// a string nor under "gems". Type names hold no NUL, so the last NUL marks where the entry name
// ends. The file path is left out, so a renamed file still opens.
std::string Context(const Key& k, Type t) {
  return k.entry + '\0' + TypeName(t);
}

}  // namespace

// Splits at the first '?', then at each '&', then at the first '=' of each part.
// "a.sav?tag=gold&encrypt=true" gives file "a.sav" and entry "gold"; without a tag the head itself
// is the entry. Values are taken literally, with no percent-decoding, so '&' cannot occur in one
// while '=' can. A repeated option keeps its last value.
Result<Key> ParseKey(std::string_view text) {
  Key key;
  size_t q = text.find('?');
  std::string_view head = text.substr(0, q);
  std::optional<std::string> tag;
  if (q != std::string_view::npos) {
    std::string_view rest = text.substr(q + 1);
    while (!rest.empty()) {
      size_t amp = rest.find('&');
      std::string_view part = rest.substr(0, amp);
      rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
      size_t eq = part.find('=');
      if (eq == std::string_view::npos) return Fail("save key option without '=' in a key");
      std::string_view name = part.substr(0, eq), value = part.substr(eq + 1);
      if (name == "tag") {
        tag = std::string(value);
      } else if (name == "encrypt") {
        if (!ParseBoolOption(value, key.encrypt)) return Fail("save key: bad encrypt option");
      } else if (name == "password") {
        key.password = std::string(value);
      } else {
        return Fail("save key: unknown option " + std::string(name));
      }
    }
  }
  if (tag) {
    key.file = std::string(head);
    key.entry = *tag;
    // Must precede the next test, since front() needs a non-empty string.
    if (key.file.empty()) return Fail("save key: a tag needs a file");
    if (key.file.front() != '/' && !res::IsSafeRelativePath(key.file)) {
      return Fail("save key: unsafe file name " + key.file);
    }
  } else {
    key.entry = std::string(head);
  }
  if (key.entry.empty()) return Fail("save key: empty entry name");
  if (key.encrypt && key.password.empty()) return Fail("save key: encryption needs a password");
  return key;
}

std::string Store::PathOf(const Key& key) const {
  if (key.file.empty()) return (fs::path(folder_) / kDefaultFile).string();
  if (key.file.front() == '/') return key.file;
  return (fs::path(folder_) / key.file).string();
}

// Looks at the entry name alone, not its type or password, so this can be true while a typed
// getter returns nothing. A key that does not parse counts as absent.
bool Store::Exists(std::string_view text) const {
  auto key = ParseKey(text);
  if (!key) return false;
  Loaded f = Load(PathOf(*key));
  return f.entries.contains(key->entry);
}

std::optional<std::string> Store::Read(std::string_view text, Type type) const {
  // Every shape is checked in ReadChecked; the catch only keeps a slip from ending the game.
  try {
    return ReadChecked(text, type);
  } catch (const json::exception& e) {
    // Not the key itself: it may carry a password.
    log::Error(std::string("a save entry is malformed: ") + e.what());
    return std::nullopt;
  }
}

// Returns the value as JSON text from either storage form: "v" holds plain JSON, "e" holds the
// same text sealed. An absent entry or another type is an ordinary miss and stays silent; the
// other failures are logged.
std::optional<std::string> Store::ReadChecked(std::string_view text, Type type) const {
  auto key = ParseKey(text);
  if (!key) {
    log::Error(key.error());
    return std::nullopt;
  }
  const std::string path = PathOf(*key);
  Loaded f = Load(path);
  auto it = f.entries.find(key->entry);
  if (it == f.entries.end()) return std::nullopt;
  // The checksum only says the file is whole, not that we wrote it: check every shape.
  const json& e = *it;
  auto malformed = [&](const char* what) {
    log::Error("save file " + path + ": entry " + key->entry + " " + what + "; it reads as absent");
    return std::nullopt;
  };
  if (!e.is_object()) return malformed("is not an object");
  auto t = e.find("t");
  if (t == e.end() || !t->is_string()) return malformed("has no type");
  // Types must match exactly: an entry written as int reads as absent through GetFloat.
  if (t->get_ref<const std::string&>() != TypeName(type)) return std::nullopt;
  if (auto v = e.find("v"); v != e.end()) return v->dump();
  auto sealed = e.find("e");
  if (sealed == e.end() || !sealed->is_string()) return malformed("has no value");
  if (!key->encrypt) {
    log::Error("save entry " + key->entry + " is encrypted; read it with its password");
    return std::nullopt;
  }
  auto plain = crypto::Open(sealed->get<std::string>(), key->password, Context(*key, type));
  if (!plain) {
    log::Error("save entry " + key->entry + " does not open with this password");
    return std::nullopt;
  }
  return plain;
}

// Checks all keys before taking the lock or touching the disk. Entries then change only in memory
// until the last line, so a failed encryption writes none of them. If one entry is named twice,
// the later item wins.
Result<void> Store::Write(const std::vector<std::pair<std::string, std::string>>& items,
                          Type type) {
  if (items.empty()) return {};
  std::vector<Key> keys;
  for (const auto& [text, _] : items) {
    auto key = ParseKey(text);
    if (!key) return Fail(key.error());
    keys.push_back(std::move(*key));
  }
  std::string path = PathOf(keys.front());
  for (const Key& k : keys) {
    // Only one file is loaded and replaced, so a second path could not be part of the same
    // all-or-nothing write. Paths are compared as text.
    if (PathOf(k) != path) return Fail("save entries of one write must share a file");
  }
  // Taken before the load and held until the file is replaced; locking only the final write would
  // let another thread's entries be lost in between.
  std::lock_guard lock(WriteLock());
  Loaded f = Load(path);
  if (f.state == FileState::Damaged) {
    // Keep what we could not read for a person to look at, then start afresh.
    std::error_code ec;
    fs::rename(path, path + ".damaged", ec);
    // If the move fails, stop here: going on would overwrite the damaged file.
    if (ec) return Fail("cannot move the damaged save file aside: " + ec.message());
    f.entries = json::object();
  }
  for (size_t i = 0; i < keys.size(); ++i) {
    const Key& key = keys[i];
    const std::string& value_json = items[i].second;
    // Built anew rather than edited, so an entry that changes between plain and encrypted never
    // holds both "v" and "e". A plain int 5 becomes {"t":"int","v":5}.
    json e = {{"t", TypeName(type)}};
    if (key.encrypt) {
      auto sealed = crypto::Seal(value_json, key.password, Context(key, type));
      if (!sealed) return Fail("cannot encrypt save entry " + key.entry);
      e["e"] = *sealed;
    } else {
      e["v"] = json::parse(value_json);
    }
    f.entries[key.entry] = std::move(e);
  }
  return os::WriteFileAtomically(path, Serialize(f.entries));
}

Result<void> Store::Delete(std::string_view text) {
  auto key = ParseKey(text);
  if (!key) return Fail(key.error());
  std::string path = PathOf(*key);
  std::lock_guard lock(WriteLock());
  Loaded f = Load(path);
  // Nothing to delete counts as success and writes nothing. A damaged file is left where it is for
  // the next Write to move aside.
  if (f.state != FileState::Good || !f.entries.contains(key->entry)) return {};
  f.entries.erase(key->entry);
  return os::WriteFileAtomically(path, Serialize(f.entries));
}

std::optional<bool> Store::GetBool(std::string_view key) const {
  auto v = Read(key, Type::Bool);
  if (!v) return std::nullopt;
  json j = json::parse(*v, nullptr, false);
  if (!j.is_boolean()) return std::nullopt;
  return j.get<bool>();
}

std::optional<int64_t> Store::GetInt(std::string_view key) const {
  auto v = Read(key, Type::Int);
  if (!v) return std::nullopt;
  json j = json::parse(*v, nullptr, false);
  // Checked before the conversion, which would wrap: 9223372036854775808 is one above INT64_MAX
  // and reads as absent.
  if (j.is_number_unsigned() && j.get<uint64_t>() > uint64_t(INT64_MAX)) return std::nullopt;
  if (!j.is_number_integer()) return std::nullopt;
  return j.get<int64_t>();
}

std::optional<float> Store::GetFloat(std::string_view key) const {
  auto v = Read(key, Type::Float);
  if (!v) return std::nullopt;
  json j = json::parse(*v, nullptr, false);
  // Written as a negated <= so that NaN fails too. 1e39 fits a double but not a float, so it reads
  // as absent.
  if (!j.is_number() || !(std::fabs(j.get<double>()) <= FLT_MAX)) return std::nullopt;
  return j.get<float>();
}

std::optional<std::string> Store::GetString(std::string_view key) const {
  auto v = Read(key, Type::String);
  if (!v) return std::nullopt;
  json j = json::parse(*v, nullptr, false);
  if (!j.is_string()) return std::nullopt;
  return j.get<std::string>();
}

Result<void> Store::SetBool(std::string_view key, bool value) {
  return Write({{std::string(key), json(value).dump()}}, Type::Bool);
}
Result<void> Store::SetInt(std::string_view key, int64_t value) {
  return Write({{std::string(key), json(value).dump()}}, Type::Int);
}
Result<void> Store::SetFloat(std::string_view key, float value) {
  // JSON has no infinity or NaN; the library would write null, which GetFloat cannot read back.
  if (!std::isfinite(value)) return Fail("save entry: a float must be finite");
  // Widening to double is exact, so the same float comes back.
  return Write({{std::string(key), json(static_cast<double>(value)).dump()}}, Type::Float);
}
Result<void> Store::SetString(std::string_view key, std::string_view value) {
  // Invalid UTF-8 would make the JSON writer throw; store it replaced instead of failing.
  return SetStrings({{std::string(key), std::string(value)}});
}

// The dump arguments ask for compact output with non-ASCII characters kept as they are. All items
// go to Write together, so they share one load and one file replacement.
Result<void> Store::SetStrings(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::vector<std::pair<std::string, std::string>> items;
  for (const auto& [key, value] : entries) {
    // Invalid UTF-8 would make the JSON writer throw; store it replaced instead of failing.
    items.emplace_back(key, json(value).dump(-1, ' ', false, json::error_handler_t::replace));
  }
  return Write(items, Type::String);
}

}  // namespace plat::savefile
