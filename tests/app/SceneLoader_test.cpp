/*
 * Checks how scene changes build up and use a history of earlier scenes. Each load or pop is only
 * a request, so a frame is stepped before the tests look at which scene is loaded. The assertions
 * compare two views of the result: the scene and history kept by LarkSceneLoader, and the name
 * KTSceneLoader reports as loaded.
 */
#include "app/SceneLoader.h"

#include <gtest/gtest.h>

#include "common/SingletonRegistry.h"
#include "platform/core/Engine.h"
#include "platform/ui/Node.h"
#include "platform/ui/SceneManager.h"
#include "platform/ui/World.h"

namespace Lark::test {
namespace {

struct LoaderFixture : ::testing::Test {
  LoaderFixture() {
    SingletonRegistry::Reset();
    auto& w = engine.Install(std::make_unique<plat::ui::World>(engine));
    for (SceneDef s :
         {SceneDef::Launch, SceneDef::Outgame, SceneDef::Story, SceneDef::DataMigration}) {
      std::string name = SceneName(s);
      // The factory keeps its own copy of the name, because it is called after this loop variable
      // has gone. The scenes are bare nodes, enough for testing the order of loads.
      w.Scenes().Register(name, [name] { return std::make_unique<plat::ui::Node>(name); });
    }
    w.Scenes().LoadNow("Launch");
  }
  ~LoaderFixture() override { SingletonRegistry::Reset(); }
  void Go(SceneDef s) {
    LarkSceneLoader::Load(s);
    engine.StepFrames(1);
  }
  plat::Engine engine;
};

// After two loads the history is Launch, Outgame with DataMigration current. Each Pop takes the
// latest entry, giving Outgame and then Launch.
TEST_F(LoaderFixture, PopReturnsThroughTheHistory) {
  Go(SceneDef::Outgame);
  Go(SceneDef::DataMigration);
  EXPECT_TRUE(KTSceneLoader::IsLoaded("DataMigration"));
  LarkSceneLoader::Pop();
  engine.StepFrames(1);
  EXPECT_EQ(LarkSceneLoader::CurrentScene(), SceneDef::Outgame);
  EXPECT_TRUE(KTSceneLoader::IsLoaded("Outgame"));
  LarkSceneLoader::Pop();
  engine.StepFrames(1);
  EXPECT_EQ(LarkSceneLoader::CurrentScene(), SceneDef::Launch);
  // Nothing left: Pop does nothing.
  LarkSceneLoader::Pop();
  engine.StepFrames(1);
  EXPECT_TRUE(KTSceneLoader::IsLoaded("Launch"));
}

TEST_F(LoaderFixture, ReloadingTheLastSceneKeepsTheHistory) {
  Go(SceneDef::Outgame);
  Go(SceneDef::Outgame);
  // The second load of Outgame does not record Outgame as its own predecessor; otherwise the next
  // Pop would lead back to the same scene.
  EXPECT_EQ(LarkSceneLoader::History(), std::vector<SceneDef>{SceneDef::Launch});
}

TEST_F(LoaderFixture, LoadLaunchEmptiesTheHistory) {
  Go(SceneDef::Outgame);
  Go(SceneDef::Story);
  LarkSceneLoader::LoadLaunch();
  engine.StepFrames(1);
  EXPECT_EQ(LarkSceneLoader::CurrentScene(), SceneDef::Launch);
  EXPECT_TRUE(LarkSceneLoader::History().empty());
  EXPECT_TRUE(KTSceneLoader::IsLoaded("Launch"));
}

}  // namespace
}  // namespace Lark::test
