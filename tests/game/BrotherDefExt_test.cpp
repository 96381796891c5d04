/*
 * Checks a brother's id, full name and colours, including the fallbacks for Undefined.
 */
#include "game/BrotherDefExt.h"

#include <gtest/gtest.h>

#include "common/KTUtil.h"

namespace Lark::test {
namespace {

TEST(BrotherDefExtTest, Names) {
  EXPECT_EQ(BrotherDefExt::CharaId(BrotherDef::tai), "chara03");
  EXPECT_EQ(BrotherDefExt::FullName(BrotherDef::aki), "朝霧アキ丸");
  EXPECT_EQ(BrotherDefExt::ColorCode(BrotherDef::Undefined), "#758B8F");
  // Not the #758B8F of ColorCode; the alpha argument passes through unchanged.
  EXPECT_EQ(BrotherDefExt::GetColor(BrotherDef::Undefined, 0.5f),
            (Color{1.0f, 0x6f / 255.0f, 0x81 / 255.0f, 0.5f}));
}

}  // namespace
}  // namespace Lark::test
