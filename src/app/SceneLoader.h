// The four engine scenes and their loaders: KTSceneLoader loads by name; LarkSceneLoader also
// keeps the history that the data-transfer scene returns through.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Lark {

enum class SceneDef : int { Launch = 0, Outgame = 1, Story = 2, DataMigration = 3 };

const char* SceneName(SceneDef scene);

class KTSceneLoader {
 public:
  // Replaces the current scene at the end of this frame. `unloadResources` is accepted for the
  // callers; resources here are released with their scene either way.
  static void Load(const std::string& SceneName, bool unloadResources = false);
  static void LoadScene(const std::string& SceneName) { Load(SceneName, false); }
  static bool IsLoaded(std::string_view SceneName);
};

class LarkSceneLoader {
 public:
  static void Load(SceneDef scene);
  static void LoadLaunch();
  static void Pop();
  static SceneDef CurrentScene();
  // Whether this build has the scene (scenes of features still to come may be missing).
  static bool IsInBuild(SceneDef scene);
  // For tests: the history, oldest first.
  static std::vector<SceneDef> History();
};

}  // namespace Lark
