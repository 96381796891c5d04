#include "delivery/agent/MD5Manifest.h"

#include <nlohmann/json.hpp>

#include "delivery/agent/FileHash.h"
#include "delivery/agent/RuntimeUtil.h"

namespace halcyon::AssetBundleAgent {

namespace {

plat::Result<MD5Entries> RemoteEntries(const plat::res::Bytes& plain) {
  auto j = nlohmann::ordered_json::parse(plain.begin(), plain.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) return plat::Fail("not a JSON object");
  // No entry at all is not a released version either.
  if (j.empty()) return plat::Fail("no entries");
  MD5Entries entries;
  for (const auto& [k, v] : j.items()) {
    // Also never the storage's own files: the local manifests, isolated files, temporaries.
    if (!RuntimeUtil::IsDownloadableEntry(k)) return plat::Fail("unsafe path \"" + k + "\"");
    if (!v.is_string() || !FileHash::IsWellFormed(v.get_ref<const std::string&>()))
      return plat::Fail("malformed entry for \"" + k + "\"");
    entries.emplace_back(k, v.get<std::string>());
  }
  return entries;
}

std::map<std::string, std::string> LocalHashes(const plat::res::Bytes& bytes, bool whole) {
  std::map<std::string, std::string> hashes;
  auto j = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) return hashes;
  for (const auto& [k, v] : j.items()) {
    if (!v.is_string()) continue;
    const std::string& text = v.get_ref<const std::string&>();
    hashes[k] = whole ? text : text.substr(0, text.find(','));
  }
  return hashes;
}

}  // namespace

// Every member's type is checked; the catches only keep a slip from ending the game.
plat::Result<MD5Entries> ParseRemoteMD5Manifest(const plat::res::Bytes& plain) {
  try {
    return RemoteEntries(plain);
  } catch (const nlohmann::json::exception& e) {
    return plat::Fail(std::string("malformed: ") + e.what());
  }
}

std::map<std::string, std::string> ParseLocalMD5Manifest(const plat::res::Bytes& bytes,
                                                         bool whole_entries) {
  try {
    return LocalHashes(bytes, whole_entries);
  } catch (const nlohmann::json::exception&) {
    return {};
  }
}

}  // namespace halcyon::AssetBundleAgent
