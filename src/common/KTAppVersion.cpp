/*
 * Reports package name and version from the current device when there is one, and otherwise from
 * the build's constants. BuildDesktopConfig fills a desktop device's settings from the same
 * constants, so both routes describe the same build.
 */
#include "common/KTAppVersion.h"

#include "lark/BuildSettings.h"
#include "platform/os/Device.h"

namespace Lark {

std::string KTAppVersion::GetAppVersion() {
  return GetPackageInfo().version_name;
}

namespace {
std::string BuildPackageName() {
  return std::string("jp.") + Lark::build::kAppId;
}
}  // namespace

PackageInfo KTAppVersion::GetPackageInfo() {
  if (auto* dev = plat::os::Current()) return {dev->PackageName(), dev->AppVersion()};
  return {BuildPackageName(), Lark::build::kAppVersion};
}

plat::os::DesktopConfig KTAppVersion::BuildDesktopConfig(std::string data_dir) {
  plat::os::DesktopConfig c;
  c.data_dir = std::move(data_dir);
  c.package_dir = Lark::build::kPackageDir;
  c.app_version = Lark::build::kAppVersion;
  c.package_name = BuildPackageName();
  return c;
}

}  // namespace Lark
