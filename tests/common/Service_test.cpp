/*
 * Checks that a service lookup gives null until a table is installed, and again after the
 * singletons are reset.
 */
#include "common/Service.h"

#include <gtest/gtest.h>

#include "app/CommonService.h"
#include "common/SingletonRegistry.h"
#include "support/DataFixture.h"

namespace Lark::test {
namespace {

using ServiceTest = DataFixture;

TEST_F(ServiceTest, ServicesAreAbsentUntilInstalled) {
  EXPECT_EQ(Lark::Service::Common(), nullptr);
  Lark::CommonService common(nullptr, [] { return int64_t{0}; });
  // Only the common service is named, so the other members of the table stay null, as the Player
  // check shows.
  Lark::Service::Install({.common = &common});
  EXPECT_EQ(Lark::Service::Common(), &common);
  EXPECT_EQ(Lark::Service::Player(), nullptr);
  Lark::SingletonRegistry::Reset();
  EXPECT_EQ(Lark::Service::Common(), nullptr);
}

}  // namespace
}  // namespace Lark::test
