// The running application's version name; every version comparison of the game uses it.
#pragma once

#include <string>

namespace Lark {

struct PackageInfo {
  std::string package_name;
  std::string version_name;
};

class KTAppVersion {
 public:
  static std::string GetAppVersion();
  static PackageInfo GetPackageInfo();
};

}  // namespace Lark
