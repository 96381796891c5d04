// What the data layer needs from the game manager, wired by the integration at start-up:
// whether the application was updated since the last start, the in-memory start-up after the
// master download and its end, and the network error popup whose closing retries. Unset hooks
// behave as "not updated", "not started", "nothing to start" and "logged, no retry".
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

  // Kept in the singleton registry, so a reset forgets the wiring with the managers.
  static DataHost& I();
};

}  // namespace Lark
