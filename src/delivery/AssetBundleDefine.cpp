/*
 * Keeps the root folder of the built-in bundles in the singleton registry and hands the persistent
 * directory on to the download library.
 */
#include "delivery/AssetBundleDefine.h"

#include <filesystem>

#include "common/SingletonRegistry.h"

namespace Lark {

namespace {
struct BuiltInRoot {
  std::string path;  // empty until configured
};
BuiltInRoot& State() {
  return SingletonRegistry::Get().Slot<BuiltInRoot>();
}
}  // namespace

void AssetBundleDefine::Configure(const std::string& persistent_data_dir,
                                  const std::string& streaming_dir) {
  State().path = streaming_dir + "/AssetBundles/Android/";
  AgentDefine::SetPersistentDataPath(persistent_data_dir);
}

const std::string& AssetBundleDefine::BuiltInRootPath() {
  auto& p = State().path;
  // The fallback is stored on first use, so a later change of working directory does not move the
  // root.
  if (p.empty()) p = std::filesystem::current_path().string() + "/AssetBundles/Android/";
  return p;
}

}  // namespace Lark
