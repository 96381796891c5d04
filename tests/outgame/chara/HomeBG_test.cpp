/*
 * Checks the home background from its arithmetic up to the view. The static offset and picture
 * helpers are tested without a world; the fixture test then lets SetBGImage choose the sprite and
 * size and SetBGMaterialTextureOffset scroll it.
 */
#include "outgame/chara/HomeBG.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/KTTimeUtil.h"
#include "delivery/KTResourceCommon.h"
#include "platform/ui/Components.h"
#include "support/HomeFixture.h"

namespace Lark::test {
namespace {

TEST(HomeBGOffsets, EachBrotherHasHisSixthOfThePanorama) {
  struct Case {
    int brother;
    float unwrapped, wrapped;
  };
  // The unwrapped offset is brother / 6 + 0.41667, and the wrapped one drops whole turns: brother
  // 4 gives 1.08333, then 0.08333.
  const Case cases[] = {{1, 0.58333f, 0.58333f}, {2, 0.75f, 0.75f}, {3, 0.91667f, 0.91667f},
                        {4, 1.08333f, 0.08333f}, {5, 1.25f, 0.25f}, {6, 1.41667f, 0.41667f}};
  for (const auto& c : cases) {
    EXPECT_NEAR(HomeBG::GetNextBGMaterialTextureOffsetX(c.brother), c.unwrapped, 1e-4) << c.brother;
    EXPECT_NEAR(HomeBG::GetBGMaterialTextureOffsetX(c.brother), c.wrapped, 1e-3) << c.brother;
  }
  EXPECT_NEAR(HomeBG::GetBGMaterialTextureLoopOffsetX(2.5f), 0.5f, 1e-4);
  // A negative offset wraps upwards, so -0.25 becomes 0.75 and not 0.25.
  EXPECT_NEAR(HomeBG::GetBGMaterialTextureLoopOffsetX(-0.25f), 0.75f, 1e-4);
}

TEST(HomeBGOffsets, PictureByTheHour) {
  // The pairs are the first and last hours of the three spans; the third runs over midnight, from
  // 20 to 3.
  const std::pair<int, const char*> cases[] = {
      {4, "BG_Home_01"},  {15, "BG_Home_01"}, {16, "BG_Home_02"}, {19, "BG_Home_02"},
      {20, "BG_Home_03"}, {23, "BG_Home_03"}, {0, "BG_Home_03"},  {3, "BG_Home_03"}};
  for (auto [hour, name] : cases) EXPECT_EQ(HomeBG::MaterialName(hour), name) << hour;
}

class HomeBGTest : public HomeFixture {};

TEST_F(HomeBGTest, FillsTheScreensHeightWithTheHoursRepeatingPicture) {
  auto& root = View("Prefabs/UI/Chara/HomeBG");
  auto* bg = root.Get<HomeBG>();
  ASSERT_NE(bg, nullptr);
  bg->SetBGImage();
  auto* img = root.Find("bg")->Get<plat::ui::Image>();
  const int hour = KTTimeUtil::GetDateTime(KTTimeUtil::GetNow()).hour;
  EXPECT_EQ(img->sprite, "Texture/" + HomeBG::MaterialName(hour));
  EXPECT_TRUE(img->repeat);
  // The picture keeps its proportions: scaling a height of 894 to 1334 makes the width of 2048
  // about 3056.
  EXPECT_NEAR(root.Find("bg")->Transform().size.x, 1334.0f / 894 * 2048, 0.5f);
  EXPECT_EQ(root.Find("bg")->Transform().size.y, 1334.0f);
  bg->SetBGMaterialTextureOffset(4);
  EXPECT_NEAR(img->uv_offset.x, 0.08333f, 1e-3);

  // Without the material the picture stays what it was.
  KTResourceCommon::SetBuiltinSource(std::make_shared<plat::res::FolderSource>("/nonexistent"));
  // A name SetBGImage would not choose itself shows that it left the sprite alone.
  img->sprite = "Texture/earlier";
  bg->SetBGImage();
  EXPECT_EQ(img->sprite, "Texture/earlier");
}

}  // namespace
}  // namespace Lark::test
