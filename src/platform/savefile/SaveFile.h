// The save-file library: typed entries (bool, int, float, string) under string keys.
//
// Keys: "Name" is an entry of the default file in the store's folder; "file?tag=Name" is the entry
// Name inside `file` (relative to the folder, or absolute). Options follow as query parameters:
// "encrypt=true&password=P" encrypts the entry's value with AES-256-GCM under a key derived from
// P (PBKDF2-SHA256, derived once per process and salt; a fresh nonce at every write).
//
// Every write replaces the whole file through the atomic writer (platform/os/AtomicFile.h), so a
// crash leaves either the old or the new file. Writes from several threads go one at a time. A
// damaged or foreign file reads as if it had no entries (one error logged per read) and is moved
// aside to "<file>.damaged" the next time an entry is written into it, never silently overwritten.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Result.h"

namespace plat::savefile {

enum class Type { Bool, Int, Float, String };

struct Key {
  std::string file;   // empty: the default file
  std::string entry;  // the plain key or the tag
  bool encrypt = false;
  std::string password;
};

// Reads the key syntax above; an empty name, an unsafe relative file or an unknown option fails.
Result<Key> ParseKey(std::string_view key);

class Store {
 public:
  // The file plain keys live in, inside the store's folder.
  static constexpr const char* kDefaultFile = "SaveData.lark";

  explicit Store(std::string folder) : folder_(std::move(folder)) {}

  bool Exists(std::string_view key) const;
  std::optional<bool> GetBool(std::string_view key) const;
  std::optional<int64_t> GetInt(std::string_view key) const;
  std::optional<float> GetFloat(std::string_view key) const;
  std::optional<std::string> GetString(std::string_view key) const;

  Result<void> SetBool(std::string_view key, bool value);
  Result<void> SetInt(std::string_view key, int64_t value);
  Result<void> SetFloat(std::string_view key, float value);
  Result<void> SetString(std::string_view key, std::string_view value);
  Result<void> Delete(std::string_view key);
  // Several string entries of one file in a single write: all of them or none reach the disk.
  Result<void> SetStrings(const std::vector<std::pair<std::string, std::string>>& entries);

  // The file a parsed key lives in.
  std::string PathOf(const Key& key) const;
  const std::string& Folder() const { return folder_; }

 private:
  // Values travel as JSON text between the typed calls and the file.
  std::optional<std::string> Read(std::string_view key, Type type) const;
  std::optional<std::string> ReadChecked(std::string_view key, Type type) const;
  Result<void> Write(const std::vector<std::pair<std::string, std::string>>& keys_and_json,
                     Type type);

  std::string folder_;
};

}  // namespace plat::savefile
