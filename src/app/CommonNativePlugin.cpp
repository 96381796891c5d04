/*
 * Answers whether a package is installed by searching the device's list for an exact,
 * case-sensitive match. No device and an unreadable list both count as not installed.
 */
#include "app/CommonNativePlugin.h"

#include "platform/core/Log.h"
#include "platform/os/Device.h"

namespace Lark {

std::string CommonNativePlugin::GetPackageName(const std::vector<std::string>& list, size_t index) {
  // The range test makes an index equal to the size give "" as well.
  return index < list.size() ? list[index] : std::string();
}

bool CommonNativePlugin::CheckInstalledPackage(const std::string& packageName) {
  auto* dev = plat::os::Current();
  if (!dev) return false;
  auto list = dev->InstalledPackages();
  if (!list) {
    plat::log::Warn("installed applications unknown: " + list.error());
    return false;
  }
  for (size_t i = 0; i < list->size(); ++i) {
    if (GetPackageName(*list, i) == packageName) return true;
  }
  return false;
}

}  // namespace Lark
