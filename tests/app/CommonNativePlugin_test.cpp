/*
 * Checks, through the fixture's fake device, that the version, the package name and the
 * installed-application query all answer from the device.
 */
#include "app/CommonNativePlugin.h"

#include <gtest/gtest.h>

#include "common/KTAppVersion.h"
#include "support/DataFixture.h"

namespace Lark::test {
namespace {

using CommonNativePluginTest = DataFixture;

TEST_F(CommonNativePluginTest, VersionAndInstalledApplicationsComeFromTheDevice) {
  device_->app_version = "2.3.4";
  EXPECT_EQ(Lark::KTAppVersion::GetAppVersion(), "2.3.4");
  EXPECT_EQ(Lark::KTAppVersion::GetPackageInfo().package_name, "jp.lark.test");
  device_->installed = {"jp.other", "jp.partner.app"};
  EXPECT_TRUE(Lark::CommonNativePlugin::CheckInstalledPackage("jp.partner.app"));
  // A mere prefix of an installed package name does not match.
  EXPECT_FALSE(Lark::CommonNativePlugin::CheckInstalledPackage("jp.partner"));
  // The package is still in the list, but a failing query counts as not installed.
  device_->installed_fails = true;
  EXPECT_FALSE(Lark::CommonNativePlugin::CheckInstalledPackage("jp.partner.app"));
  // Index 3 is past the one-element list and gives an empty name.
  EXPECT_EQ(Lark::CommonNativePlugin::GetPackageName({"a"}, 3), "");
}

}  // namespace
}  // namespace Lark::test
