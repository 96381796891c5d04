/*
 * Checks that each setting read here gives a fixed default before its setter has run, and that the
 * three settings written afterwards read back their new values.
 */
#include "data/LarkStoreParam.h"

#include <gtest/gtest.h>

#include "support/DataFixture.h"

namespace Lark::test {
namespace {

using LarkStoreParamTest = DataFixture;

TEST_F(LarkStoreParamTest, SettingsReadTheirDefaultsUntilWritten) {
  EXPECT_FALSE(Lark::LarkStoreParam::IsAgreedTerms());
  EXPECT_EQ(Lark::LarkStoreParam::TextSpeed(), 2);
  EXPECT_EQ(Lark::LarkStoreParam::BGMVolume(), 0.5f);
  EXPECT_EQ(Lark::LarkStoreParam::SEVolume(), 0.5f);
  EXPECT_EQ(Lark::LarkStoreParam::VoiceVolume(), 0.5f);
  EXPECT_EQ(Lark::LarkStoreParam::LastName(), "");
  Lark::LarkStoreParam::SetIsAgreedTerms(true);
  Lark::LarkStoreParam::SetTextSpeed(4);
  // The apostrophe shows that a name holding a quote character comes back unchanged.
  Lark::LarkStoreParam::SetLastName("O'Hara");
  EXPECT_TRUE(Lark::LarkStoreParam::IsAgreedTerms());
  EXPECT_EQ(Lark::LarkStoreParam::TextSpeed(), 4);
  EXPECT_EQ(Lark::LarkStoreParam::LastName(), "O'Hara");
}

}  // namespace
}  // namespace Lark::test
