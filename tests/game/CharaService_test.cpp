/*
 * Checks how the selected brother's index is normalised and how template names and image paths are
 * built from an index.
 */
#include "game/CharaService.h"

#include <gtest/gtest.h>

#include "support/RulesFixture.h"

namespace Lark::test {
namespace {

using CharaServiceTest = RulesFixture;

TEST_F(CharaServiceTest, ManagedBrotherWraps) {
  const std::pair<int, int> cases[] = {{0, 6}, {-3, 6}, {7, 1}, {3, 3}};
  for (auto [stored, index] : cases) {
    // Reading the index also writes the corrected value back: below 1 becomes 6, above 6 becomes
    // 1.
    M().PlayerEntity.Value().SelectedCharaIndex = stored;
    EXPECT_EQ(Chara().CurrentCharaIndex(), index);
    EXPECT_EQ(M().PlayerEntity.Value().SelectedCharaIndex, index);
  }
  EXPECT_EQ(CharaService::CharaTemplateName(1), "1_ren_2");
  EXPECT_EQ(CharaService::CharaTemplateName(7), std::nullopt);
  EXPECT_EQ(CharaService::SubCharaTemplateName(7), "7_hana");
  EXPECT_EQ(CharaService::SubCharaTemplateName(10), std::nullopt);
  EXPECT_EQ(Chara().ConvertStillPath(3, Ending::Star), "still_chara03_2");
  // The loop's last case left brother 3 selected, hence 03.
  EXPECT_EQ(Chara().CurrentNameImagePath(), "charaName_03");
  EXPECT_EQ(Chara().LoadChara(1), nullptr);  // made without assets: nothing to load with
}

}  // namespace
}  // namespace Lark::test
