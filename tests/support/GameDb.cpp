/*
 * Opens a data directory's SQLCipher database directly, taking the key through a short-lived
 * engine and device and passing queries to the SQL probe helpers.
 */
#include "support/GameDb.h"

#include <sqlcipher/sqlite3.h>

#include <memory>

#include "common/KTAppVersion.h"
#include "data/SecureStoreUtility.h"
#include "platform/core/Engine.h"
#include "platform/os/Device.h"
#include "support/SqlProbe.h"

namespace Lark::test {

GameDb::GameDb(const std::string& data_dir) {
  {
    // The key is read through the device's data directory, as the game reads it.
    plat::Engine engine;
    engine.Install<plat::os::Device>(
        std::make_unique<plat::os::DesktopDevice>(KTAppVersion::BuildDesktopConfig(data_dir)));
    key_ = SecureStoreUtility::GetDBKey();
  }
  open_rc_ = sqlite3_open((data_dir + "/tmp.png").c_str(), &db_);
  // SQLCipher needs the key before the first statement touches the file. A wrong key is not
  // noticed here but when a query reads.
  if (open_rc_ == SQLITE_OK) sqlite3_key(db_, key_.data(), static_cast<int>(key_.size()));
}

GameDb::~GameDb() {
  // Needed after a failed open too, since SQLite usually still hands out a handle.
  sqlite3_close(db_);
}

int64_t GameDb::Int(const std::string& sql) const {
  return QueryInt(db_, sql);
}

std::optional<std::string> GameDb::Text(const std::string& sql) const {
  return QueryText(db_, sql);
}

bool GameDb::Run(const std::string& sql) const {
  return Exec(db_, sql);
}

}  // namespace Lark::test
