// Two devices and the services between them, for the data transfer: the local S3 peer (shared
// by the tests of a process), an in-process lark-devserver with a fresh state directory, and
// the game started over data directory "A" or "B" as a new process each time.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "migration/DataMigrationManager.h"
#include "platform/core/Engine.h"
#include "support/LoopbackServer.h"
#include "support/S3Peer.h"
#include "support/TempDir.h"
#include "tools/devserver/DevServer.h"

namespace Lark::test {

// What a device's database holds, read with the game's key from the file itself.
struct DeviceData {
  bool opened = false;
  std::string user_id;
  int chips = 0;
  std::string last_name, first_name;
  int tutorial_phase = 0;
  int story_rows = 0;
  std::string story_digest;  // every player_story row, in id order
  std::string migration_id;
  int is_finished = 0;
  int64_t last_backuped_at = 0;
};

class TransferFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  // A new process over the device's data directory, through the boot, the terms and the tap on
  // the title to the end of the start-up. False when it did not get there.
  // With `tap_start` false it stops at the title, before the start-up.
  bool Launch(const std::string& device, bool tap_start = true);
  // The URLs the device opened in the mail composer, oldest first.
  std::vector<std::string> MailsOpened(const std::string& device) const;
  void Shutdown();
  std::string DataDir(const std::string& device) const { return dir_ / device; }
  // Runs a flow of the migration manager on the running device to its answer.
  MigrationResult Run(const std::function<void(DataMigrationManager::ResultCallback)>& flow,
                      double seconds = 60);
  bool Pump(const std::function<bool()>& done, double seconds = 60);
  // Gives the running device's player something to carry: chips, names, progress.
  void Play(int chips, const std::string& last, const std::string& first, int stories);
  DeviceData Read(const std::string& device) const;
  // The text of every visible node, joined (to find a popup's words).
  std::string ScreenText() const;

  S3Peer& Peer() { return *peer_; }
  Lark::devserver::DevServer& Server() { return *server_; }
  std::string ObjectKey(const std::string& name) const;  // "vega/data_migration/10/prd/" + name
  bool ObjectExists(const std::string& name) const;

  static S3Peer* peer_;
  static std::string peer_error_;
  TempDir dir_;
  TempDir state_;
  std::unique_ptr<Lark::devserver::DevServer> server_;
  std::unique_ptr<plat::Engine> engine_;
  std::string db_key_;
};

}  // namespace Lark::test
