// What the data layer needs from the game manager, wired by the integration at start-up:
// whether the application was updated since the last start, the in-memory start-up after the
// master download and its end, the network error popup whose closing retries, and the data
// transfer's steps around the player file and the start-up's end. Unset hooks behave as "not
// updated", "not started", "nothing to start", "logged, no retry" and "no transfer".
#pragma once

#include <functional>

namespace Lark {

struct DataHost {
  std::function<bool()> IsAppVersionUp;
  std::function<bool()> HasMasterCache;
  // The caches and services; false when a table could not be read.
  std::function<bool()> InitGame;
  std::function<void()> CompleteInitialization;
  std::function<void(std::function<void()> onHidden)> ShowNetworkErrorPop;
  // An import cut short is completed (or rolled back) before the player file opens; true when
  // one was, and then ImportOpened applies the imported player once the tables are open.
  std::function<bool()> RecoverPendingImport;
  // Whether such an import waits; nothing opens the player file early then.
  std::function<bool()> HasPendingImport;
  std::function<void()> ImportOpened;
  // Before the start-up ends: whether this device's data was taken over elsewhere, then the
  // automatic backup unless it was; `done` runs once both are through.
  std::function<void(std::function<void()> done)> ConfirmMigrationAndBackUp;

  // Kept in the singleton registry, so a reset forgets the wiring with the managers.
  static DataHost& I();
};

}  // namespace Lark
