/*
 * Reads package name and version from the current device, falling back to the build settings
 * without one; version lookups share this path.
 */
#include "app/KTAppVersion.h"

#include "lark/BuildSettings.h"
#include "platform/os/Device.h"

namespace Lark {

std::string KTAppVersion::GetAppVersion() {
  return GetPackageInfo().version_name;
}

PackageInfo KTAppVersion::GetPackageInfo() {
  if (auto* dev = plat::os::Current()) return {dev->PackageName(), dev->AppVersion()};
  return {std::string("jp.") + lark::build::kAppId, lark::build::kAppVersion};
}

}  // namespace Lark
