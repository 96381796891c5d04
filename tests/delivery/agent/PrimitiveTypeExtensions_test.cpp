/*
 * Checks the rich text colour tags and the guarded callback call. A colour may come from the enum
 * or as literal text, and both end up in the same tag form.
 */
#include "delivery/agent/PrimitiveTypeExtensions.h"

#include <gtest/gtest.h>

#include <functional>

namespace Lark::test {
namespace {

namespace agent = halcyon::AssetBundleAgent;

TEST(PrimitiveTypeExtensionsTest, ColorsAndSafeCall) {
  namespace pte = agent::PrimitiveTypeExtensions;
  // These pin the enum's numeric values, so inserting or reordering a colour ahead of them fails
  // here.
  EXPECT_EQ(static_cast<int>(agent::RichTextColor::Blue), 2);
  EXPECT_EQ(static_cast<int>(agent::RichTextColor::Red), 15);
  EXPECT_EQ(static_cast<int>(agent::RichTextColor::Yellow), 19);
  EXPECT_EQ(pte::Blue("x"), "<color=blue>x</color>");
  EXPECT_EQ(pte::SetColor("x", agent::RichTextColor::DarkBlue), "<color=darkblue>x</color>");
  EXPECT_EQ(pte::SetColor("x", "#ff0000"), "<color=#ff0000>x</color>");
  std::function<void(int)> none;
  pte::SafeCall(none, 1);
  int got = 0;
  std::function<void(int, int)> add = [&](int a, int b) { got = a + b; };
  pte::SafeCall(add, 2, 3);
  EXPECT_EQ(got, 5);
}

}  // namespace
}  // namespace Lark::test
