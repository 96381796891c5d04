// The packaged data file ("Data.bytes"): the build keys as encrypted entries of the save-file
// store, which the game opens with the data-file password of its build.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Result.h"

namespace Lark::pack {

struct DataFileValues {
  std::string db_key;
  std::string db_hash_key;
  std::string user_id_password;
  std::string server_time_key;
  std::string server_time_iv;
  int64_t ab_crypt_key = 0;
  int master_scramble = 0;
};

// The values of this build's settings.
DataFileValues BuildDataFileValues();
plat::Result<void> WriteDataFile(const std::string& path, const DataFileValues& values);

}  // namespace Lark::pack
