// The device bridge's questions about installed applications.
#pragma once

#include <string>
#include <vector>

namespace Lark {

class CommonNativePlugin {
 public:
  // Whether an installed application has exactly this package name; false when the device
  // will not say.
  static bool CheckInstalledPackage(const std::string& packageName);
  // The name at `index`, or "" when there is none.
  static std::string GetPackageName(const std::vector<std::string>& list, size_t index);
};

}  // namespace Lark
