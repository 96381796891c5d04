// The running application's version name; every version comparison of the game uses it.
#pragma once

#include <string>

namespace plat::os {
struct DesktopConfig;
}

namespace Lark {

struct PackageInfo {
  std::string package_name;
  std::string version_name;
};

class KTAppVersion {
 public:
  static std::string GetAppVersion();
  static PackageInfo GetPackageInfo();
  // The desktop device as this build describes it: its version, package name and folder.
  static plat::os::DesktopConfig BuildDesktopConfig(std::string data_dir);
};

}  // namespace Lark
