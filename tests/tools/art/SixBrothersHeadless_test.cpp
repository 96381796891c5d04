// The six brothers as the game shows them: the character templates instantiated in the node
// tree and drawn by the headless renderer.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "frontend/headless/Headless.h"
#include "platform/core/Engine.h"
#include "platform/res/ResourceSource.h"
#include "platform/skeleton/SkeletonGraphic.h"
#include "platform/ui/Components.h"
#include "platform/ui/Templates.h"
#include "platform/ui/World.h"
#include "tools/art/CharacterArt.h"

namespace {

TEST(SixBrothersHeadless, ShownAnimatedAndSkinnedSideBySide) {
  // The process id in the name keeps test runs going on at the same time out of each other's
  // folder.
  const std::string root =
      ::testing::TempDir() + "/lark_six_brothers_" + std::to_string(::getpid());
  // Process ids are used again, so a run that ended early may have left a folder of this name.
  // Removing it makes sure that only freshly drawn files are found.
  std::filesystem::remove_all(root);
  for (const auto& c : Lark::art::Characters())
    ASSERT_TRUE(Lark::art::WriteCharacter(c, root).ok());
  // The loader's lambda shares ownership of the source and keeps it alive after this point.
  auto source = std::make_shared<plat::res::FolderSource>(root);
  plat::res::SetLoader(
      [source](std::string_view p, plat::res::AssetType t) { return source->Read(p, t); });
  plat::skel::RegisterSkeletonComponents();

  plat::Engine engine;
  auto& world = engine.Install(std::make_unique<plat::ui::World>(engine));
  auto headless = lark::frontend::Headless::Open(engine, world);
  ASSERT_TRUE(headless.ok()) << headless.error();
  auto& stage = world.CreateRoot("stage");
  stage.Add<plat::ui::Image>().color = plat::ui::Color::Rgba(244, 235, 221);

  const auto& chars = Lark::art::Characters();
  std::vector<plat::skel::SkeletonGraphic*> graphics;
  for (int i = 0; i < 6; ++i) {
    std::string path =
        "larkStory/Texture/Character/" + std::to_string(i + 1) + "_" + chars[i].key + "_2";
    auto node = plat::ui::Templates::Instantiate(path, stage);
    ASSERT_TRUE(node.ok()) << node.error();
    (*node)->Transform().position = {-312.5f + i * 125, 300};
    (*node)->Transform().scale = {0.4f, 0.4f};
    auto* g = (*node)->Get<plat::skel::SkeletonGraphic>();
    ASSERT_NE(g, nullptr);
    // The motions are set right after instantiating, before any frame has run. Each kind has its
    // own track, 4 for the pose, 2 for the eyes and 3 for the mouth, so they play together.
    auto& state = g->Animation()->State();
    const std::string& id = chars[i].id;
    ASSERT_TRUE(
        state.SetAnimation(4, id + "_pose_" + std::to_string(i % 3 + 1), plat::skel::Playback::Loop)
            .ok());
    ASSERT_TRUE(
        state
            .SetAnimation(2, id + "_eye_" + std::to_string(i + 1), plat::skel::Playback::Once, 0.0f)
            .ok());
    ASSERT_TRUE(state
                    .SetAnimation(3, id + "_mouth_" + std::to_string(i + 1),
                                  plat::skel::Playback::Once, 0.0f)
                    .ok());
    graphics.push_back(g);
  }
  // Skins and sweat go to brothers 2, 4 and 6, while the others keep their default look for
  // comparison.
  ASSERT_TRUE(graphics[1]->Animation()->GetSkeleton().SetSkin("chara02_cheek").ok());
  ASSERT_TRUE(graphics[3]->Animation()->GetSkeleton().SetSkin("chara04_dark").ok());
  ASSERT_TRUE(graphics[5]
                  ->Animation()
                  ->State()
                  .SetAnimation(5, "chara06_sweat", plat::skel::Playback::Once)
                  .ok());
  (**headless).Frames(30);

  // The picture comes as rows of four-byte pixels, and w is needed below to find a row's start.
  // The column positions are worked out for a width of 750, so another width stops the test here.
  int w = 0, h = 0;
  auto px = (**headless).Capture(&w, &h);
  ASSERT_EQ(w, 750);
  for (int i = 0; i < 6; ++i) {
    // 62.5 is 375 - 312.5, the first brother's middle; 12 and 168 are 30 and 420 skeleton units at
    // scale 0.4. For the last brother x is 62.5 + 625 + 12 = 699.5, cut to 699, and y is 799.
    int x = static_cast<int>(62.5f + i * 125 + 12), y = 967 - 168;
    const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
    plat::skel::Color want{chars[i].color.r / 255.f, chars[i].color.g / 255.f,
                           chars[i].color.b / 255.f};
    // Only index 3 wears the dark skin, which brings a channel of 100 down to 55.
    float shade = i == 3 ? 0.55f : 1.0f;  // the dark skin
    EXPECT_NEAR(p[0], want.r * 255 * shade, 14) << chars[i].id;
    EXPECT_NEAR(p[1], want.g * 255 * shade, 14) << chars[i].id;
    EXPECT_NEAR(p[2], want.b * 255 * shade, 14) << chars[i].id;
    // Row 547 is 1050 units above the feet, over the head, so the background's red must still be
    // there.
    const uint8_t* above = &px[(static_cast<size_t>(967 - 420) * w + x) * 4];
    EXPECT_EQ(above[0], 244) << "nothing drawn above " << chars[i].id;
  }
  auto shot = (**headless).Screenshot(std::string(LARK_TEST_BINARY_DIR) + "/six_brothers.png");
  EXPECT_TRUE(shot.ok()) << shot.error();
  // Taken away first, so that nothing can ask for files while the folder is being deleted.
  plat::res::SetLoader(nullptr);
  std::filesystem::remove_all(root);
}

}  // namespace
