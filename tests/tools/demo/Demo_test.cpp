// The demo scenes, drawn with the game's resources as lark runs them: every picture, skeleton
// and sound they name is found (nothing logged).
#include <gtest/gtest.h>

#include "platform/res/ResourceSource.h"
#include "platform/ui/SceneManager.h"
#include "support/OutgameFixture.h"
#include "tools/demo/Demo.h"

namespace Lark::test {
namespace {

// Some loads are quiet about a missing file (a skeleton's part picture), so the loader itself
// notes every path it could not serve.
class DemoScenesTest : public Lark::test::OutgameFixture {
 protected:
  void SetUp() override {
    OutgameFixture::SetUp();
    auto sources = std::make_shared<std::vector<plat::res::FolderSource>>();
    sources->emplace_back(std::string(LARK_TEST_SOURCE_DIR) + "/content/resources");
    sources->emplace_back(std::string(LARK_TEST_BINARY_DIR) + "/generated/resources");
    plat::res::SetLoader([this, sources](std::string_view path, plat::res::AssetType type) {
      for (auto& s : *sources) {
        if (auto b = s.Read(path, type)) return b;
      }
      missing_.emplace_back(path);
      return std::optional<plat::res::Bytes>();
    });
  }
  std::vector<std::string> missing_;
};

TEST_F(DemoScenesTest, DemoScenesFindEverythingTheyName) {
  Lark::demo::Register();
  for (const char* scene : {"Demo", "DemoCharacters"}) {
    ASSERT_TRUE(world_->Scenes().LoadNow(scene)) << scene;
    Headless();
    Run(2.0);
    int w = 0, h = 0;
    Headless().Capture(&w, &h);  // frames are drawn only when looked at
    EXPECT_EQ(Problems(), std::vector<std::string>{}) << scene;
    EXPECT_EQ(missing_, std::vector<std::string>{}) << scene;
  }
}

}  // namespace
}  // namespace Lark::test
