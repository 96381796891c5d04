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
std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}
}  // namespace

void AssetBundleDefine::Configure(const std::string& persistent_data_dir,
                                  const std::string& streaming_dir) {
  State().path = streaming_dir + "/AssetBundles/Android/";
  AgentDefine::SetPersistentDataPath(persistent_data_dir);
}

const std::string& AssetBundleDefine::BuiltInRootPath() {
  auto& p = State().path;
  if (p.empty()) p = std::filesystem::current_path().string() + "/AssetBundles/Android/";
  return p;
}

std::string AssetBundleDefine::BundleNameOf(const std::string& resource_path) {
  return Lower(resource_path + AssetBundleSuffix);
}

std::string AssetBundleDefine::AssetNameOf(const std::string& bundle_name) {
  std::string s = bundle_name;
  std::string suffix = AssetBundleSuffix;
  if (s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0)
    s.resize(s.size() - suffix.size());
  auto slash = s.rfind('/');
  return slash == std::string::npos ? s : s.substr(slash + 1);
}

std::string AssetBundleDefine::SceneBundleName(const std::string& scene) {
  return AssetBundleScenePrefix + Lower(scene);
}

}  // namespace Lark
