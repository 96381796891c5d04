/*
 * Writes the build's keys into a save-file store as encrypted entries of one file.
 * BuildDataFileValues gathers the constants, and WriteDataFile stores each under its own tag,
 * handing back the first error it meets.
 */
#include "tools/pack/DataFile.h"

#include <filesystem>

#include "lark/BuildSettings.h"
#include "lark/PackKeys.h"
#include "platform/savefile/SaveFile.h"

namespace Lark::pack {

DataFileValues BuildDataFileValues() {
  return {pack_keys::kDbKey,         pack_keys::kDbHashKey,    pack_keys::kUserIdPassword,
          pack_keys::kServerTimeKey, pack_keys::kServerTimeIv, pack_keys::kAbCryptKey,
          pack_keys::kMasterScramble};
}

plat::Result<void> WriteDataFile(const std::string& path, const DataFileValues& v) {
  // Made absolute first, so that a bare name such as "Data.bytes" still has a parent folder to
  // give the store.
  std::string file = std::filesystem::absolute(path).string();
  std::error_code ec;
  std::filesystem::remove(file, ec);  // a fresh file, not a merge into an older one
  plat::savefile::Store store(std::filesystem::path(file).parent_path().string());
  // The store takes file, tag and password in one string, as in
  // "/out/Data.bytes?tag=DBKey&encrypt=true&password=…".
  auto key = [&](const char* tag) {
    return file + "?tag=" + tag + "&encrypt=true&password=" + build::kDataFilePassword;
  };
  for (auto [tag, value] : {std::pair{"DBKey", &v.db_key},
                            {"DBHashKey", &v.db_hash_key},
                            {"UserIDPassword", &v.user_id_password},
                            {"ServerTimeKey", &v.server_time_key},
                            {"ServerTimeIV", &v.server_time_iv}}) {
    // The first failure ends the loop, so the remaining entries are not attempted.
    if (auto r = store.SetString(key(tag), *value); !r) return r;
  }
  if (auto r = store.SetInt(key("ABCryptKey"), v.ab_crypt_key); !r) return r;
  return store.SetInt(key("MasterScramble"), v.master_scramble);
}

}  // namespace Lark::pack
