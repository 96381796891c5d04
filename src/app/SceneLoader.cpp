/*
 * Switches scenes by name through the UI world and remembers the way back. The history lives in a
 * registry slot that the LarkSceneLoader methods share, while KTSceneLoader loads without touching
 * it. Load pushes the scene being left, Pop returns to the one pushed last, and LoadLaunch starts
 * over with an empty history.
 */
#include "app/SceneLoader.h"

#include "common/SingletonRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/SceneManager.h"
#include "platform/ui/World.h"

namespace Lark {

namespace {

struct LoaderState {
  SceneDef pre_scene = SceneDef::Launch;
  std::vector<SceneDef> stack;
  SceneDef current = SceneDef::Launch;
};

LoaderState& State() {
  return SingletonRegistry::Get().Slot<LoaderState>();
}

}  // namespace

const char* SceneName(SceneDef scene) {
  switch (scene) {
    case SceneDef::Launch:
      return "Launch";
    case SceneDef::Outgame:
      return "Outgame";
    case SceneDef::Story:
      return "Story";
    case SceneDef::DataMigration:
      return "DataMigration";
  }
  // Reached only by a value outside the enum, such as one cast from an integer.
  return "Launch";
}

void KTSceneLoader::Load(const std::string& name, bool) {
  auto* world = plat::ui::World::Of(plat::Engine::Current());
  if (!world) {
    plat::log::Error("scene '" + name + "' cannot load without a UI world");
    return;
  }
  world->Scenes().Load(name);
}

bool KTSceneLoader::IsLoaded(std::string_view name) {
  auto* world = plat::ui::World::Of(plat::Engine::Current());
  return world && world->Scenes().Current() == name;
}

void LarkSceneLoader::Load(SceneDef scene) {
  KTSceneLoader::Load(SceneName(scene), false);
  auto& s = State();
  // Loading the same scene again adds no history entry. From Launch, loading Outgame and then
  // DataMigration leaves Launch, Outgame on the stack; Pop then loads Outgame and leaves Launch.
  if (scene != s.pre_scene) {
    s.stack.push_back(s.pre_scene);
    s.pre_scene = scene;
    s.current = scene;
  }
}

void LarkSceneLoader::LoadLaunch() {
  KTSceneLoader::Load(SceneName(SceneDef::Launch), false);
  auto& s = State();
  s.stack.clear();
  s.pre_scene = SceneDef::Launch;
  s.current = SceneDef::Launch;
}

void LarkSceneLoader::Pop() {
  auto& s = State();
  if (s.stack.empty()) return;
  SceneDef top = s.stack.back();
  s.stack.pop_back();
  KTSceneLoader::Load(SceneName(top), false);
  s.pre_scene = top;
  s.current = top;
}

SceneDef LarkSceneLoader::CurrentScene() {
  return State().current;
}

bool LarkSceneLoader::IsInBuild(SceneDef scene) {
  auto* world = plat::ui::World::Of(plat::Engine::Current());
  return world && world->Scenes().Has(SceneName(scene));
}

std::vector<SceneDef> LarkSceneLoader::History() {
  return State().stack;
}

}  // namespace Lark
