// What content delivery needs from the rest of the game, wired by the integration: the game
// manager's asset-bundle mode and debug popup, the app version, the master table
// released_resource and the player's current resource version. Unset hooks behave as "off",
// "none" and "nothing to save".
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Lark {

struct ReleasedResource {
  std::string AppVersion;
  std::string AndroidResVersion;
};

struct DeliveryHost {
  std::function<bool()> IsAssetBundleMode;
  std::function<void(const std::string& title, const std::string& content)> ShowDebugPop;
  std::function<std::string()> GetAppVersion;
  std::function<std::vector<ReleasedResource>()> ReleasedResourceList;
  std::function<std::string()> GetCurrentResourceVersion;
  std::function<void(const std::string&)> SetCurrentResourceVersion;
  std::function<void()> SavePlayerData;

  // Kept in the singleton registry, so a reset forgets the wiring with the managers.
  static DeliveryHost& I();
};

}  // namespace Lark
