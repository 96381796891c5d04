/*
 * Runs the game's character service against the generated resource folder, checking the still path
 * it builds and which IDs load as brothers or as side characters. The loader and the singletons
 * are global, so the test sets them up before the service is made and clears them at the end.
 */
#include "app/CharaAssets.h"

#include <gtest/gtest.h>

#include <memory>

#include "common/SingletonRegistry.h"
#include "delivery/KTResourceCommon.h"
#include "outgame/chara/CharaViews.h"
#include "outgame/chara/SkeletonAnimController.h"
#include "platform/res/ResourceSource.h"

namespace Lark::test {
namespace {

// The game's character service finds the brothers, the side characters and the stills where
// the art is.
TEST(CharaAssets, TheGamesCharaServiceLoadsTheGeneratedCharacters) {
  SingletonRegistry::Reset();
  KTResourceCommon::SetBuiltinSource(std::make_shared<plat::res::FolderSource>(
      std::string(LARK_TEST_BINARY_DIR) + "/generated/resources"));
  KTResourceCommon::InstallAsEngineLoader();
  RegisterCharaViews();
  CharaService chara(GameCharaAssets());
  // Character 3 is padded to 03, and the Star ending gives the suffix _2.
  EXPECT_EQ(chara.ConvertStillPath(3, Ending::Star), "larkStory/Texture/Event/still_chara03_2");
  auto ren = chara.LoadChara(1);
  ASSERT_NE(ren, nullptr);
  EXPECT_EQ(ren->Name(), "1_ren_2");
  EXPECT_NE(ren->Get<SkeletonAnimController>(), nullptr);
  for (int i = 1; i <= 6; ++i) EXPECT_NE(chara.LoadChara(i), nullptr) << i;
  for (int i = 7; i <= 9; ++i) EXPECT_NE(chara.LoadSubChara(i), nullptr) << i;
  // The two ID ranges do not overlap: 7 is no brother and 6 is no side character.
  EXPECT_EQ(chara.LoadChara(7), nullptr);
  EXPECT_EQ(chara.LoadSubChara(6), nullptr);
  plat::res::SetLoader(nullptr);
  SingletonRegistry::Reset();
}

}  // namespace
}  // namespace Lark::test
