// The key-value store of the game: the packaged data file with the build's keys, and get-or-create
// reads of the player's entries. Everything lives under the device's persistent data directory.
#pragma once

#include <cstdint>
#include <string>

#include "platform/savefile/SaveFile.h"

namespace Lark {

class SecureStoreUtility {
 public:
  static constexpr const char* kDataFileName = "Data.bytes";
  // Tags of the packaged data file.
  static constexpr const char* kDBKeyTag = "DBKey";
  static constexpr const char* kServerTimeKeyTag = "ServerTimeKey";
  static constexpr const char* kServerTimeIVTag = "ServerTimeIV";
  static constexpr const char* kABCryptKeyTag = "ABCryptKey";
  static constexpr const char* kDBHashKeyTag = "DBHashKey";
  static constexpr const char* kUserIDPasswordTag = "UserIDPassword";
  static constexpr const char* kMasterScrambleTag = "MasterScramble";

  static std::string GetDBKey();
  static std::string GetServerTimeIV();
  static std::string GetServerTimeKey();
  static int64_t GetABCryptKey();     // 0 when absent
  static std::string GetDBHashKey();  // the initial consistency token
  static std::string GetUserIDPassword();
  static int GetMasterScramble();  // -1 when absent

  // The stored value, or `Default` stored under the key and returned.
  static bool Get(const std::string& Key, bool Default);
  static std::string GetStr(const std::string& Key, const std::string& Default);

  // The store over the current device's data directory.
  static plat::savefile::Store Store();
  static std::string DataDir();
  // The full key of a tag of the packaged data file (its entries are encrypted).
  static std::string DataFileKey(const std::string& tag);
};

}  // namespace Lark
