// What the game needs in an engine before its first scene: the device, the HTTP client, the
// server base, the view types and where its content comes from. Shared by the executable and
// the end-to-end tests.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Forward.h"

namespace Lark {

struct GameConfig {
  std::string data_dir = {};
  std::string backend = {};      // base of every server; empty keeps the build's default
  std::string package_dir = {};  // empty: the build's package folder
  std::string storage = {};  // the storage endpoint of the data transfer; empty keeps the build's
  // Development (DevSettings): the story reloads its sheets from here when one is saved.
  std::string scenario_watch_dir = {};
  std::string open_scene = {};
  bool skip_tutorial = false;
  bool skip_download = false;
};

// Also points content delivery at the package's built-in bundles and the downloaded-bundle
// storage, with the game's data and save behind it.
void InstallGame(plat::Engine& engine, const GameConfig& config);
// Makes every view, picture and sound load through the game's bundles, with these folders
// (earlier ones win) as the resources shipped with the app behind them.
void InstallGameResources(const std::vector<std::string>& builtin_folders);
// Loads the launch scene at once; false when its view cannot be built.
bool LoadLaunchScene(plat::Engine& engine);
// Destroys the game's managers while their engine still exists (before it goes).
void ShutdownGame();

}  // namespace Lark
