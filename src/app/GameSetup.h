// What the game needs in an engine before its first scene: the device, the HTTP client, the
// server base and the view types. Shared by the executable and the end-to-end tests.
#pragma once

#include <string>

namespace plat {
class Engine;
}

namespace Lark {

struct GameConfig {
  std::string data_dir;
  std::string backend;      // base of every server; empty keeps the build's default
  std::string package_dir;  // empty: the build's package folder
};

void InstallGame(plat::Engine& engine, const GameConfig& config);
// Loads the launch scene at once; false when its view cannot be built.
bool LoadLaunchScene(plat::Engine& engine);
// Destroys the game's managers while their engine still exists (before it goes).
void ShutdownGame();

}  // namespace Lark
